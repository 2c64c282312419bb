# Extracts the program's translatable texts (the arguments of Translate) into the catalogue
# template Trevalon.pot, and fails for a text whose place-holder is not of the printf form that the
# program fills after translation (FormatText): a Qt-style "%1" in a catalogue text would reach
# translators and users unfilled.
#
#   cmake -DSOURCE_DIR=<src> -DOUTPUT=<file.pot> -P TranslationCatalogue.cmake
find_program(XGETTEXT xgettext)
if(NOT XGETTEXT)
  message(FATAL_ERROR "xgettext not found (Debian package gettext, see scripts/install-deps)")
endif()
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(SORT sources)
list(JOIN sources "\n" source_list)
file(WRITE "${OUTPUT}.files" "${source_list}\n")
execute_process(
  COMMAND "${XGETTEXT}" --language=C++ --from-code=UTF-8 --keyword=Translate --no-wrap
          --package-name=Trevalon --files-from=${OUTPUT}.files --output=${OUTPUT}
  WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "xgettext failed: ${errors}")
endif()

# A text every build has: the extraction reached the sources.
file(READ "${OUTPUT}" catalogue)
string(REPLACE "charset=CHARSET" "charset=UTF-8" catalogue "${catalogue}")
file(WRITE "${OUTPUT}" "${catalogue}")
string(FIND "${catalogue}" "msgid \"Unknown class: %s\"" known)
if(known LESS 0)
  message(FATAL_ERROR "${OUTPUT} lacks the texts of the sources: the extraction failed")
endif()
find_program(MSGGREP msggrep)
if(NOT MSGGREP)
  message(FATAL_ERROR "msggrep not found (Debian package gettext, see scripts/install-deps)")
endif()
execute_process(COMMAND "${MSGGREP}" --msgid --extended-regexp --regexp=%[0-9] "${OUTPUT}"
                OUTPUT_VARIABLE wrong RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "msggrep failed on ${OUTPUT}")
endif()
if(wrong MATCHES "msgid")
  message(FATAL_ERROR "Translatable texts with Qt-style place-holders (write %s or %d, filled by FormatText):\n${wrong}")
endif()
message(STATUS "Every place-holder of the texts in ${OUTPUT} is printf-style")
