# One bounded fuzz run for ctest: from the committed seeds, in a fresh working corpus (libFuzzer
# adds what it finds to its first corpus folder, which must not be the source tree), with a
# fixed seed so that a run can be repeated.
#   cmake -D FUZZER=… -D SEEDS=… -D WORK=… -D RUNS=… -D MAX_SECONDS=… [-D DICTIONARY=…] -P …
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/crashes)
set(options -runs=${RUNS} -max_total_time=${MAX_SECONDS} -seed=1 -timeout=10 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix=${WORK}/crashes/)
if(DICTIONARY)
    list(APPEND options -dict=${DICTIONARY})
endif()
execute_process(COMMAND ${FUZZER} ${options} ${WORK}/corpus ${SEEDS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(GLOB found ${WORK}/crashes/*)
    message(FATAL_ERROR "${FUZZER} failed (${result}); reproduce with: ${FUZZER} ${found}")
endif()
