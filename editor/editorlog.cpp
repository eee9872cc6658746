/*
 * Defines the logging category that the editor's sources trace to.
 */
#include "editor/editorlog.h"

Q_LOGGING_CATEGORY(lcEditor, "vantorik.editor")
