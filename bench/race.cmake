if(TARGET game AND TARGET nd_driver AND TARGET nd::assets)
  nd_bench(race race.cpp LIBS game nd_driver nd::assets)
endif()
