#include "flight/flight_launch.h"

// The launch is not built yet: until it is, a new game stays on the title's new pilot page.
void StartFlight() {}
