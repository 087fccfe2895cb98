// Off-screen fights between traffic records. For now a meeting settles nothing: both sides go on
// as they were, and the record that met the other stays where it is.
#include "galaxy/traffic.h"

void ResolveTrafficEncounter(TrafficRecord* a, uint32_t modeA, TrafficRecord* b, uint32_t modeB) {
  (void)a;
  (void)modeA;
  (void)b;
  (void)modeB;
}
