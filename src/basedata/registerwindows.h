#pragma once

class WindowRegistry;

namespace basedata {

// The base-data windows the main menu opens, and the pickers and category
// trees the look-ups and the condition dialog open by class name.
void registerWindows(WindowRegistry &registry);

} // namespace basedata
