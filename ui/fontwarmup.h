#pragma once
// Resolves the fonts of a window built ahead while the program is idle, so that its first
// showing finds each font's engine ready instead of looking it up in the font database.
class QWidget;

namespace fontwarmup {

// Resolves the font of `root` and of every widget under it, each font once however many
// widgets share it; returns how many fonts that was.
int resolve(QWidget* root);

}  // namespace fontwarmup
