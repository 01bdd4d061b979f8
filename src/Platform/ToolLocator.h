#pragma once

#include <QString>

namespace vantle::platform::ToolLocator {

// The environment variable that names a folder of stand-in tools. Tests point it at fakes
// that record their arguments and replay scripted output.
inline constexpr char kOverrideFolderVariable[] = "VANTLE_TOOL_OVERRIDE_DIR";

// The program to run for a tool the system names by its Mac path ("/usr/bin/hdiutil"):
// a program of the same name in the override folder, else our own program installed beside
// the application, else none (empty): a tool with no program here is not available. The Mac
// path is never run, since whatever sits there on Linux is not the Mac's tool and its answers
// (a Gatekeeper verdict, a signature check) would be invented.
QString resolve(const QString& toolPath);

// Where our own tool programs are installed: libexec/vantle next to the application's bin/.
QString bundledToolsFolder();

} // namespace vantle::platform::ToolLocator
