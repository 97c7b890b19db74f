# The real speaker. libasound is loaded at run time by the speaker's own
# thread (linking it would slow every start-up), so only its headers are
# needed here.
find_path(WORTFINK_ALSA_INCLUDE_DIR alsa/asoundlib.h REQUIRED)
find_package(Threads REQUIRED)

add_library(wortfink_sound
  ${CMAKE_CURRENT_LIST_DIR}/alsa_speaker.cc
  ${CMAKE_CURRENT_LIST_DIR}/square_wave.cc
)
target_include_directories(wortfink_sound PRIVATE ${WORTFINK_ALSA_INCLUDE_DIR})
target_link_libraries(wortfink_sound PUBLIC wortfink_console PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
wortfink_warnings(wortfink_sound)
