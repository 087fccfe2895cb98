// The information panels' part in the popups they stand beside: which of the popup's buttons
// apply to the entry shown. The panels' own texts come with the panel pages.
#pragma once

void InstallScreenPanels();
