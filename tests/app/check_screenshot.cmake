# Runs kestrova headless with a screenshot and checks that a PNG file came out.
# Called as: cmake -DKESTROVA=<program> -DOUT=<file.png> -P check_screenshot.cmake
file(REMOVE "${OUT}")
execute_process(COMMAND "${KESTROVA}" --headless --frames 5 --screenshot "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kestrova ended with ${rc}")
endif()
if(NOT EXISTS "${OUT}")
    message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
file(READ "${OUT}" head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${OUT} is not a PNG file (starts with ${head})")
endif()
