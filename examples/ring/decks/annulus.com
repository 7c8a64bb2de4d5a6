# The whole annulus 1 <= r <= 2 from a quarter of it: GRID with mid-side
# points on circles, REFLECT about a side and about a line, TIE, 9-node
# elements, named boundaries, an element set and a profile, and the MESH level.
STANDARD
HEAT
GEOMETRY
NODES
# Region ONE: a quarter ring on the grid I = 1..3 (across), J = 1..5 (round).
GRID
POINT=8,IJ=1,1,3,5
XY,1,0,XY,2,0,XY,0,2,XY,0,1
XY,1.5,0,CURV,0,0,XY,0,1.5,CURV,0,0
END
# The upper half ring: the block mirrored about its side 3 (the y axis)
# continues region ONE to J = 9. Then the lower half, region LOW, mirrored
# about the x axis, its J running backwards so that elements stay
# counter-clockwise.
REFLECT
IJ=1,1,3,5,SIDE=3
IJ=1,1,3,9,LINE=0,0,0,1,9,3,1,REGION=LOW,FROM=ONE
END
# ONE's line J = 1 onto LOW's line J = 9 (they meet on the x axis).
TIE
IJ=1,1,3,1,TO,1,9,3,9,FROM=ONE
END
END
ELEMENT
JLOOP=4
QUADR,1,1,REGION=ONE
QUADR,1,1,REGION=LOW
ENDLOOPS
END
# INNER becomes boundary 1 (u imposed), OUTER, named after two lines,
# boundary 3 (Neumann).
BOUNDARY
REGION=ONE
BOUNDARY=INNER,IJ=1,1,1,9
REGION=LOW
IJ=1,1,1,9
REGION=ONE
BOUNDARY=OUTER,IJ=3,1,3,9
REGION=LOW
IJ=3,1,3,9
END
SETS
ELSET=UPPER
ADD,1,LOOP=4
PROFILE=RIM
ADD,1,SIDE=2,LOOP=4
END
MESH
REFINE,1
ENRICH,ELSET=UPPER,ORDER=3
ENRICH,BOUNDARY=OUTER,INCREMENT=1
PLOT
LASER=ANNULUS
END
END,GRID=ANNULUS
%
OMEGA=X*Y
OMEGAX=Y
OMEGAY=X
%
EXECUTE
NDIMEN=2
NRBREAKS=0
SOLVE
ERREST
PROFILE=RIM,LASER=RIM
QUIT
