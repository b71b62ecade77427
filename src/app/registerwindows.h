#pragma once

class WindowRegistry;

namespace app {

// The windows of the application shell that the main menu opens.
void registerWindows(WindowRegistry &registry);

} // namespace app
