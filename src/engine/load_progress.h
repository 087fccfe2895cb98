// Progress of the loads made while start-up shows its loading screen. The loaders (the model
// table, the fonts, the sound effects) report each load done; start-up installs what shows it,
// so the loaders need not know the loading screen. Without a hook a report does nothing.
#pragma once

using LoadProgressHook = void (*)();

// Null removes the hook.
void SetLoadProgressHook(LoadProgressHook hook);
// One load done.
void ReportLoadProgress();
