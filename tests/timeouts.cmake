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
    # Sixteen runs of the program, 16 s together in an idle sanitizer run.
    ThinLayers.RefinedAndEnrichedTheyKeepTheirAreaAndSolveALinearU
    # Eleven runs of up to four solves, 4 s together in an idle release run.
    ThinLayers.AdaptedOrOfMixedOrdersTheySolveEveryStep
    # Domains of 1E-9 to 1 with u imposed on sides of every length, each
    # solved: 21 to 25 s in a sanitizer run at load 8.
    PenaltySize.WarnsByTheDomainsSizeNotBySidesWhereUIsImposed
    PenaltySize.WarnsExactlyWhereUImposedIsOffByMoreThanOnePercent
    # Thirty-six runs of the program, 30 s together in a loaded sanitizer run.
    RefusedBlocks.ACurvedCommonSideOfOtherPointsDoesNotMatch)
# A history replay checked against a fresh run of its lines, at four cuts of
# every deck of the replay oracle: ten runs of the program a case,
# 9 to 18 s each in a loaded sanitizer run (storage, which saves and recovers
# in each run, 40 s).
foreach(deck IN ITEMS
    annulus_example bare_eval_in_an_include_file calculator_blocks
    database_back_to_the_same_project end_at_the_main_menu end_of_the_deck_then_of_the_keyboard
    eval_file execute_adapts execute_typed_with_refusals execute_with_breakpoints
    generator_plots history_replay include_files lshape_example mesh_level plate_example
    post_plots quit_at_the_problem_menu refused_records region_refused_at_arc
    region_refused_at_connect region_refused_at_ellipse region_refused_at_grid
    region_refused_at_point region_refused_at_reflect region_refused_at_tie ring_example storage
    typed_at_the_keyboard unknown_region_at_boundary)
  # A parameterised test's name ends with its parameter.
  list(APPEND KAVREN_SLOW_TESTS
       "CommandLog/HistoryRestart.GivesTheRunOfItsLines/${deck}  # GetParam() = ${deck}")
endforeach()
# Random sessions of several projects, each against the runs of its projects
# alone and the replays of their logs: eight runs of the program a case, 3 to
# 12 s each in a sanitizer run at load 10.
foreach(seed RANGE 1 12)
  list(APPEND KAVREN_SLOW_TESTS
       "Retake/ProjectSessions.EachProjectIsAsItsOwnLinesLeaveIt/seed${seed}  # GetParam() = ${seed}")
endforeach()
# Sessions cut by the end of their deck at every line and by H,n at every n,
# twelve cuts a test, each a run of the program (a calculator block cut, its
# log's replay too), and a window session cut four times: 5 to 15 s each in a
# sanitizer run at load 6.
list(APPEND KAVREN_SLOW_TESTS CutWindowSession.LogReplaysWhereverTheReplayEnds)
foreach(cuts IN ITEMS
    generator_deck_1_to_12 generator_deck_13_to_22 generator_history_1_to_12
    generator_history_13_to_24 generator_history_25_to_end mesh_deck_1_to_12 mesh_deck_13_to_24
    mesh_history_1_to_12 mesh_history_13_to_end driver_deck_1_to_12 driver_deck_13_to_20)
  list(APPEND KAVREN_SLOW_TESTS
       "InputEnd/CutSessions.LogAndFilesAreTheWholeSessions/${cuts}  # GetParam() = ${cuts}")
endforeach()
# A thin layer between two blocks at three sizes, moved and in every order of
# its blocks: 16 runs of the program, 9 s in a sanitizer run at load 3.
foreach(t IN ITEMS 6 7 9)
  list(APPEND KAVREN_SLOW_TESTS
       "BlockSides/ThinBlocks.KeepTheirThicknessAtEverySize/layer_between_two_blocks_1e_${t}  # GetParam() = layer_between_two_blocks 1e-0${t}")
endforeach()
foreach(test IN LISTS KAVREN_SLOW_TESTS)
  set_tests_properties(${test} PROPERTIES TIMEOUT 120)
endforeach()
