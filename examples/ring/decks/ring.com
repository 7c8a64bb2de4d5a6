# A quarter ring, 1 <= r <= 2, 0 <= t <= 90 degrees, with curved sides. Its
# grid has I = 1..3 across the ring (r = 1, 1.5, 2) and J = 1..5 round it
# (t = 0, 22.5, ..., 90), so that I then J runs counter-clockwise.
STANDARD
HEAT
GEOMETRY
NODES
# The inner arc, r = 1: five nodes on the circle (an ellipse with equal radii),
# angles 0 to 90 degrees from (I,J) = (1,1) to (1,5).
ELLIPSE
IJ=1,1,1,5,ANGLE=0,90,RADII=1,1
END
# The outer arc, r = 2: the spline through the nine points of data/ring (the
# circle at every 11.25 degrees); its five nodes from (3,1) to (3,5).
ARC
FILE=RING,IJ=3,1,3,5
END
# The middle nodes (I = 2) of the five radial lines J = 1..5.
CONNECT
IJ=1,1,3,1,NLINE=5
END
END
# 2 x 4 elements of order 1.
ELEMENT
ILOOP=2
JLOOP=4
LINEAR,1,1
ENDLOOPS
END
# Inner arc: boundary 1 (u imposed); outer arc: boundary 3 (Neumann); the two
# straight sides: boundary 4 (u imposed). Each arc has a number of its own, so
# that refinement puts its new nodes on the curve.
BOUNDARY
BOUNDARY=1,IJ=1,1,1,5
BOUNDARY=3,IJ=3,1,3,5
BOUNDARY=4,IJ=1,1,3,1
IJ=1,5,3,5
END
END,GRID=RING
# The exact solution u = atan(10 (r - 1.5)): a layer of width about 0.1 round
# the middle circle, smooth on the whole ring. G is du/dr, GG d2u/dr2.
%
R=SQRT((X*X)+(Y*Y))
S=10*(R-1.5)
OMEGA=ATAN(S)
G=10/(1+(S*S))
OMEGAX=G*X/R
OMEGAY=G*Y/R
GG=(-200*S)/((1+(S*S))^2)
OMEGAXX=(GG*((X/R)^2))+(G*((Y*Y)/(R^3)))
OMEGAYY=(GG*((Y/R)^2))+(G*((X*X)/(R^3)))
OMEGAXY=((GG*X*Y)/(R*R))-((G*X*Y)/(R^3))
%
# Seven solves with h and p steps in turn. ERREST prints the absolute error;
# the H1 seminorm of u over the ring is 6.0738, so the last H1 line, 0.03645,
# is 0.60 % of it.
EXECUTE
NDIMEN=2
NRBREAKS=0
SOLVE
ERREST
ADAPTH
SOLVE
ERREST
ADAPTP
SOLVE
ERREST
ADAPTH
SOLVE
ERREST
ADAPTP
SOLVE
ERREST
ADAPTH
SOLVE
ERREST
ADAPTP
SOLVE
ERREST
# The solution, the H1 error of every element, and the mesh with its orders.
TWODIM,LASER=U
DISERR=2,LASER=H1ERR
MESH
PLOT,LASER=MESH
END
QUIT
