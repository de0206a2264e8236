# SPDX-License-Identifier: MIT
# Run by CPack once the files are in its staging folder, before it splits off the debugging
# symbols: the compiler's version notes (.comment) of the program and module are of no use in the
# package.
find_program(_objcopy objcopy REQUIRED)
file(GLOB_RECURSE _elves "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/qeltprint"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/qeltprint-window.so")
foreach(_elf ${_elves})
  if(NOT IS_DIRECTORY "${_elf}")
    execute_process(COMMAND ${_objcopy} --remove-section=.comment "${_elf}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
