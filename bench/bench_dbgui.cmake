# The database window's item list offscreen, on a generated SQLite library.
trevalon_benchmark(bench_dbgui ${CMAKE_CURRENT_LIST_DIR}/bench_dbgui.cpp
  LINKS trevalon_db_gui trevalon_module_dblite trevalon_module_coregui trevalon_module_core)
