# Fails when an executable loads Qt Gui or Qt Widgets: the platform and its tests run without
# a display. cmake -DREADELF=... -DBINARY=... -P needs_no_widgets.cmake
execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${BINARY} failed (${rc})")
endif()
# Something Qt must be there, or this is not the executable meant (and the check proves nothing).
if(NOT dynamic MATCHES "libQt6Core")
  message(FATAL_ERROR "${BINARY} does not load Qt Core: not a Qt executable")
endif()
string(REGEX MATCHALL "libQt6(Gui|Widgets|OpenGL)[^]]*" display "${dynamic}")
if(display)
  message(FATAL_ERROR "${BINARY} loads ${display}: it must run without Qt Gui and Widgets")
endif()
