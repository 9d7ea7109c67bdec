/*
 * Builds the Help menu's texts and shows them without blocking. Text windows are created on the
 * heap, shown non-modally and deleted on close. The About box opens as a window-modal message box
 * that is also deleted on close. Each Show function returns its dialog so the caller can reach it
 * while it is open.
 */
#include "ui/help_dialogs.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGlobal>

#include "core/lumbo_version.h"

namespace lumbo {

namespace {

QDialog* ShowTextWindow(QWidget* parent, const QString& title, const QString& text, bool markdown, QSize size) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName("HelpText");
    // Links in the text are not handed to an external browser.
    browser->setOpenExternalLinks(false);
    if (markdown) browser->setMarkdown(text); else browser->setHtml(text);
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // A Close-only button box emits rejected when Close is pressed. That closes the window, and
    // WA_DeleteOnClose then deletes it.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->resize(size);
    dialog->show();
    return dialog;
}

}  // namespace

QString ShortcutsHtml(const QList<QAction*>& actions) {
    QString html = "<table cellpadding='3'>";
    for (const QAction* action : actions) {
        // Actions without a shortcut are left out, and one with several shortcuts lists them all
        // joined by " or ".
        if (action->shortcuts().isEmpty()) continue;
        QStringList keys;
        for (const QKeySequence& k : action->shortcuts()) keys << k.toString(QKeySequence::NativeText);
        QString name = action->text();
        // Menu mnemonics are marked with '&', which would otherwise show in the name.
        name.remove('&');
        html += "<tr><td><b>" + keys.join(" or ").toHtmlEscaped() + "</b></td><td>" + name.toHtmlEscaped() +
                "</td></tr>";
    }
    html += "</table><p><b>In the tie-point table</b> (the \"Tie points\" mode):</p><table cellpadding='3'>";
    const char* const table[][2] = {
        {"F2", "Edit the selected cell (or double-click it)"},
        {"Ctrl+C", "Copy the selected cells as tab-separated text"},
        {"Ctrl+V", "Paste depth and age pairs (from a spreadsheet or text)"},
        {"Ctrl+A", "Select the whole table"},
        {"Delete", "Delete the selected tie point"},
        {"Shift+drag", "Drag a tie point along one axis only (time-model chart)"},
    };
    for (const auto& row : table) {
        // The fixed key names go in as written; only the descriptions are escaped.
        html += QString("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(row[0], QString(row[1]).toHtmlEscaped());
    }
    html += "</table><p>On the charts: the mouse wheel zooms across, Ctrl+wheel up and down; drag to pan; "
            "double-click to show the whole chart again. Files dropped on the main window are loaded.</p>";
    return html;
}

QString FileFormatsMarkdown() {
    // docs/guide/file-formats.md, built in as a resource (see CMakeLists.txt).
    QFile page(":/help/file-formats.md");
    // Without the built-in page, a one-line pointer to the guide's file is shown instead, so the
    // window still opens.
    if (!page.open(QIODevice::ReadOnly)) return "The file formats are described in docs/guide/file-formats.md.";
    return QString::fromUtf8(page.readAll()).trimmed();
}

// The version comes from the build's constant. The Qt version comes from qVersion, which reports
// the Qt the program runs with.
QString AboutText() {
    return QString("<h3>Lumbo, v %1</h3>"
                   "<p>Aligns a measured depth series to a reference series in time by dynamic time warping, "
                   "sub-model by sub-model between the tie points of a time model, and so turns depths into "
                   "ages.</p><p>Built with Qt %2, QCustomPlot and ALGLIB.</p>"
                   "<p>Lumbo is free software under the GNU General Public License, version 3 or later. "
                   "It links Qt (GNU LGPL version 3), QCustomPlot (GNU GPL version 3 or later) and ALGLIB "
                   "free edition (GNU GPL version 2 or later).</p>")
        .arg(kLumboVersion, qVersion());
}

QDialog* ShowShortcuts(QWidget* parent, const QList<QAction*>& actions) {
    return ShowTextWindow(parent, "Lumbo: Keyboard shortcuts", ShortcutsHtml(actions), false, QSize(460, 420));
}

QDialog* ShowFileFormats(QWidget* parent) {
    return ShowTextWindow(parent, "Lumbo: File formats", FileFormatsMarkdown(), true, QSize(720, 640));
}

QDialog* ShowAbout(QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Information, "About Lumbo", AboutText(), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Rich text is forced so the HTML headings and paragraphs render. open() shows the box
    // window-modal and returns at once.
    box->setTextFormat(Qt::RichText);
    box->open();
    return box;
}

}  // namespace lumbo
