#pragma once
// Message boxes and the open dialog of the window, all captioned APP. Tests install a hook
// that answers in advance instead of showing anything.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace inkveil::dialogs {

enum class Kind { info, error, question };

void info(QWidget* parent, const QString& text);
void error(QWidget* parent, const QString& text);
// True for yes.
bool ask_yes_no(QWidget* parent, const QString& text);
// The PDF files the user picked, in the dialog's order; empty when cancelled.
QStringList pick_pdf_files(QWidget* parent);
// The folder the user picked; empty when cancelled.
QString pick_folder(QWidget* parent);
// Where the user wants the report saved (JSON or CSV); empty when cancelled.
QString pick_report_path(QWidget* parent);

// The folder of what the user last picked in any of these dialogs (files, a folder, a report's
// place), where the next one starts; empty before the first pick.
QString last_folder();

// Receives each box instead of the user; its result answers a question.
using BoxHook = std::function<bool(Kind kind, const QString& text)>;
using PickHook = std::function<QStringList()>;
using FolderHook = std::function<QString()>;
using SaveHook = std::function<QString()>;
void set_box_hook(BoxHook hook);
void set_pick_hook(PickHook hook);
void set_folder_hook(FolderHook hook);
void set_save_hook(SaveHook hook);

}  // namespace inkveil::dialogs
