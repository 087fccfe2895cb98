#include "galaxy/hyper_map.h"

HyperMapState gHyperMap;
