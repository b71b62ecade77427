#pragma once

class WindowRegistry;

namespace framework {

// The windows of the framework that the main menu opens.
void registerWindows(WindowRegistry &registry);

} // namespace framework
