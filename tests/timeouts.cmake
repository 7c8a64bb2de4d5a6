# Time limits of the tests, read by ctest after the tests are discovered.
#
# Every test has 60 s (tests/CMakeLists.txt): on an idle 8-core machine each
# runs in well under 7 s in the sanitizer build, most in under 2 s; run twice
# at once beside other builds (load 40 to 47), the slowest of them took 13 s.
#
# The tests below took from 10 to 30 s in loaded sanitizer runs (save
# files of full capacity, random property sequences, dense comparisons,
# several runs of the program): 120 s, four times the slowest such run.
# A test that grows slow shows in the list scripts/test prints at its end;
# one that needs more than its limit belongs here, with its figures.
set(KAVREN_SLOW_TESTS
    DumpDamageTest.DamagedFilesAreRefusedAndTheDataStayAsTheyWere
    DumpDamageTest.ContentsNoRunGivesAreRefusedAndTheDataStayAsTheyWere
    DumpTest.StorageLevelNamesItsFilesAndEchoesItsRecords
    DumpTest.RecoveryGivesBackTheMeshAndRenumbersTheDofsInStreamOrder
    DumpTest.FormattedFilesAreReadOnlyAsFormatted
    UnrefineProperty.RandomRefinementsAndUnrefinementsKeepTheMeshAndThePolynomials
    MeshChangeProperty.RandomChangesKeepTheMeshAndTheSolution
    EnrichTest.RandomEnrichmentsKeepTheFunctionOrItsKeptCoefficients
    ElementCommandTest.EnrichelResults
    ConstrainedTest.MelmconTransformsEveryBlockAndEachLoadOnce
    Prefront.MultiplierKeepsLargeNodesApart
    Storage.UnformWritesTextThatOnlyRecoverWithUnformReads
    Storage.DamagedFilesAreRefusedAndTheRunGoesOnWithItsData
    Storage.RecoveredDataSavedAgainIsAFixedPoint
    SaveScenario.SavingWhatWasRecoveredIsAFixedPoint
    Capacity.ElementSlotsRunOutAndTheLargestMeshSolvesSavesAndRecovers
    Capacity.DegreesOfFreedomRunOutAndTheRunGoesOn
    # Ten runs of the program, each saving and recovering: 32 s at load 6.
    CommandLog/HistoryRestart.GivesTheRunOfItsLines/storage)
foreach(test IN LISTS KAVREN_SLOW_TESTS)
  set_tests_properties(${test} PROPERTIES TIMEOUT 120)
endforeach()
