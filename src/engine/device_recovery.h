// Recovery from a lost graphics device (focus lost in full screen).
#pragma once

// Returns at once while the device is usable; otherwise after it was reset and rebuilt.
void RecoverLostDevice();
