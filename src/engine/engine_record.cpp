#include "engine/engine_record.h"

Engine gEngine;
