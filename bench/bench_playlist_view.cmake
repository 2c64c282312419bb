# The playlist view's refresh and synchronisation, offscreen, on the no-audio output's virtual clock.
trevalon_benchmark(bench_playlist_view ${CMAKE_CURRENT_LIST_DIR}/bench_playlist_view.cpp
  LINKS trevalon_playback_tree_view trevalon_module_playout_gui trevalon_module_playout trevalon_module_audio
        trevalon_module_core)
