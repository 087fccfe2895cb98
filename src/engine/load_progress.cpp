/*
 * Keeps one hook, none at first, and calls it for each report.
 */
#include "engine/load_progress.h"

namespace {
LoadProgressHook gHook = nullptr;
}

void SetLoadProgressHook(LoadProgressHook hook) { gHook = hook; }

void ReportLoadProgress() {
  if (gHook) gHook();
}
