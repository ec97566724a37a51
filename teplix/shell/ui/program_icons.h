// The program's icon and the 16-by-16 pictures of the tool-bar commands, drawn at run time so
// that no bitmap file has to travel with the program.
#pragma once

#include <QIcon>

namespace teplix {

QIcon ProgramIcon();
// The tool-bar picture of a command; a null icon for a command without one.
QIcon CommandIcon(int id);

}  // namespace teplix
