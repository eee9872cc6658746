#pragma once
// Style sheets that both windows share.
#include <QString>

class QComboBox;

namespace styles {

// The blue-grey command buttons (connection buttons, the editor's buttons).
extern const char* const kBlueButton;
// The orange turn and attention buttons, and their look while a key holds them.
extern const char* const kOrangeButton;
extern const char* const kOrangeButtonPressed;
// The styled selectors; their drop-down lists are dark like the windows, with white entries.
extern const char* const kComboBox;
// Entries an open list shows at once before it scrolls (the slot list holds 249).
constexpr int kComboVisibleItems = 15;

// Applies kComboBox, and gives the drop-down list its own sheet: the window's sheet colours every
// widget's background, and only a sheet on the list itself is nearer than that. The entries are
// drawn by a styled item delegate, the only kind that follows the list's sheet.
void applyComboStyle(QComboBox* box);

// The editor's online-run button: the play image while no run is on, the pause image during one.
QString runButton(bool running);

}  // namespace styles
