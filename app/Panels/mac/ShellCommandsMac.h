#pragma once

// Requests the panels send to the shell as the shell's own commands would:
// the application's notifications "clearLayer" and "importBackgroundImage",
// with no object. Main thread only.
namespace ShellCommandsMac {

void clearLayer();
void importBackgroundImage();

}  // namespace ShellCommandsMac
