# SPDX-License-Identifier: MIT
# The size report of the DOS build against made-up programs and a made-up
# slot of 45,000 bytes: one that fills the slot exactly passes and names its
# sizes, one whose code and data run 2 bytes past it fails and says by how much.
#   cmake -DREPORT=size_report.sh -DAS=as -DLD=ld -DWORK=folder -P size_report_check.cmake
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/empty.s "")
execute_process(COMMAND ${AS} --32 -o ${WORK}/empty.o ${WORK}/empty.s RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "as failed")
endif()

function(program name image_end expect_ok expect_text)
    execute_process(
        COMMAND ${LD} -m elf_i386 -o ${WORK}/${name}.elf ${WORK}/empty.o
                --defsym=nubro_code_end=30000 --defsym=nubro_read_only_end=40000
                --defsym=nubro_image_end=${image_end} --defsym=__bss_start=${image_end}
                --defsym=__bss_end=50000 --defsym=nubro_segment_top=60000
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "ld failed for ${name}")
    endif()
    execute_process(COMMAND sh ${REPORT} 45000 ${WORK}/${name}.elf RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expect_ok AND NOT result EQUAL 0)
        message(FATAL_ERROR "${name}: the report failed a program that fits:\n${out}${err}")
    endif()
    if(NOT expect_ok AND result EQUAL 0)
        message(FATAL_ERROR "${name}: the report passed a program that does not fit:\n${out}${err}")
    endif()
    if(NOT "${out}${err}" MATCHES "${expect_text}")
        message(FATAL_ERROR "${name}: the report does not say \"${expect_text}\":\n${out}${err}")
    endif()
endfunction()

# 512 + 44,488 = 45,000: exactly the slot.
program(fits 44488 TRUE "45,000 bytes of the 45,000-byte program slot")
program(too_large 44490 FALSE "does not fit: 45,002 bytes, 2 over the 45,000")
