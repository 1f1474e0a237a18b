#pragma once

// Hands the widget kit and the panels the shell's window services and its
// remembered brush settings (their ShellServices table). Called once at
// start-up, before the root layer builds anything that may call them.
void installShellServices();
