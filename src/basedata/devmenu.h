#pragma once

// F2 in the organisation dialog and the department tree shows or hides the
// main window's development menu "开发制作" (NDesign): for administrators
// only, anyone else is told so.
void ToggleDevelopmentMenu();
