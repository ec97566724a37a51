// Which statement (template) belongs to a scheme, its variant byte and the heating system.
#pragma once

namespace teplix {

// Dialog 144: 1 "Система I", 2 "Система II", 3 "G3, G4".
enum class StatementSystem { I = 1, II = 2, G = 3 };

// The statement code of the hourly or daily statement; 0 when the scheme has none (an
// unknown scheme code, or scheme code 8 with variant byte 2 or more).
int StatementCode(int schemeCode, int variant, StatementSystem system, bool daily);

// The scheme code dialog 144 is opened with: 20 stands for scheme code 3 with variant byte 2.
int SystemDialogScheme(int schemeCode, int variant);

// Whether dialog 144, opened with that code, offers the system ("Система I" always).
bool SystemOffered(int dialogScheme, StatementSystem system);

// Daily statements of these schemes add a weekly subtotal after every seventh day.
bool HasWeeklySubtotals(int schemeCode, int variant);

}  // namespace teplix
