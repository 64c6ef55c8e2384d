if(TARGET game AND TARGET nd_assets)
  nd_bench(coloring coloring.cpp LIBS game nd::assets)
endif()
