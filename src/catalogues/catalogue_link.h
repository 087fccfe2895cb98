// The link step run once both catalogues are built: the items' stored ids become pointers into
// the item and hull lists, and the well-known commodity pointers and counts are set.
#pragma once

// Resolves the stored ids and sets the well-known pointers and counts. Needs both lists built.
bool LinkItemTable();
