# Runs one benchmark of kavren_bench with JSON output and checks that the
# output parses and names it: nothing else may reach the benchmark's standard
# output (a start-up banner written there would break every JSON reader).
#   cmake -DBENCH=<kavren_bench> -DFILTER=<regex> -DWORKDIR=<dir> -P json_output.cmake
file(MAKE_DIRECTORY "${WORKDIR}")
execute_process(
  COMMAND "${BENCH}" "--benchmark_filter=${FILTER}" --benchmark_format=json
          --benchmark_min_time=0.01
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kavren_bench exited with ${rc}: ${err}")
endif()
string(JSON count ERROR_VARIABLE bad LENGTH "${out}" benchmarks)
if(bad)
  message(FATAL_ERROR "the JSON output does not parse (${bad}); it begins:\n${out}")
endif()
if(count LESS 1)
  message(FATAL_ERROR "the JSON output holds no benchmark")
endif()
string(JSON name GET "${out}" benchmarks 0 name)
if(NOT name MATCHES "${FILTER}")
  message(FATAL_ERROR "the JSON output names ${name}, not ${FILTER}")
endif()
message(STATUS "${name}: JSON output parses")
