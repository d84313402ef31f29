# SPDX-License-Identifier: MIT
# Compiles two probes with the freestanding flags: the one with only our
# <cstdint> and <cstddef> must build, the one with <vector> must fail because
# the header is not found.
string(REPLACE "|" ";" flags "${FLAGS}")

function(compile probe result_var output_var)
    execute_process(
        COMMAND ${COMPILER} -std=c++20 ${flags} -fsyntax-only ${PROBES}/${probe}
        RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

compile(allowed_probe.cpp result output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the freestanding headers do not compile:\n${output}")
endif()
compile(hosted_probe.cpp result output)
if(result EQUAL 0)
    message(FATAL_ERROR "a file that includes <vector> compiled with the freestanding flags")
endif()
if(NOT output MATCHES "vector.*(No such file|not found)")
    message(FATAL_ERROR "the hosted probe failed, but not for want of <vector>:\n${output}")
endif()
message(STATUS "<vector> is not on the freestanding include path")
