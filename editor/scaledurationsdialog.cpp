/*
 * Asks for a scale factor and previews what it does to the list's total duration. Each change of
 * the spin box runs showTotal, which scales the rows of the dialog's own copy of the list and
 * writes both totals into one label. The preview and the result both come from factor(), so the
 * total shown belongs to exactly the number handed out.
 */
#include "editor/scaledurationsdialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "model/rowretiming.h"
#include "ui/languagetool.h"

namespace {

// The editor's dark sheet reaches every descendant; the box takes the light look of the message
// boxes shown over the editor.
const char* const kDialogStyle =
    "QDialog { background-color: #f5f5f5; }"
    "QLabel { color: #333; background-color: transparent; font-size: 13px; }"
    "QDoubleSpinBox { background-color: white; color: #333; border: 1px solid #b4b4b4; padding: 2px; }"
    "QPushButton { background-color: #f5f5f5; color: #333; padding: 5px 15px; border: 1px solid #b4b4b4; }"
    "QPushButton:hover { background-color: #dde3f2; }";

// Fills the {} marks from left to right, one value each. Values left over when the marks run out
// are dropped, and marks left over stay in the text. Each search starts at the beginning again, so
// a value must not contain {} itself if another follows it.
QString filled(QString text, const QStringList& values) {
    for (const QString& value : values) {
        const int at = text.indexOf(QLatin1String("{}"));
        if (at < 0) break;
        text.replace(at, 2, value);
    }
    return text;
}

}  // namespace

ScaleDurationsDialog::ScaleDurationsDialog(const QString& lan, const QVector<ActionInfo>& list,
                                           const QList<int>& rows, QWidget* parent)
    : QDialog(parent), lan(lan), list(list), rows(rows) {
    setObjectName(QStringLiteral("scaleDurationsDialog"));
    setWindowTitle(LanguageTool::getTranslateStr(lan, QStringLiteral("scale_durations_title")));
    setStyleSheet(QLatin1String(kDialogStyle));

    factorBox = new QDoubleSpinBox(this);
    factorBox->setObjectName(QStringLiteral("scaleFactorBox"));
    factorBox->setDecimals(2);
    // The limits are in thousandths while the box shows plain factors. Dividing by 1000.0 keeps
    // the fraction: 250 becomes 0.25, where an integer division would give 0.
    factorBox->setRange(rowretiming::kMinFactor / 1000.0, rowretiming::kMaxFactor / 1000.0);
    factorBox->setSingleStep(0.05);
    factorBox->setSuffix(QStringLiteral(" x"));
    factorBox->setValue(1.0);

    auto* rowsLabel = new QLabel(filled(LanguageTool::getTranslateStr(lan, QStringLiteral("scale_rows")),
                                        {QString::number(rows.size())}),
                                 this);
    totalLabel = new QLabel(this);
    totalLabel->setObjectName(QStringLiteral("scaleTotalLabel"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("ok")));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("cancel")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(LanguageTool::getTranslateStr(lan, QStringLiteral("scale_factor")), factorBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rowsLabel);
    layout->addLayout(form);
    layout->addWidget(totalLabel);
    layout->addWidget(buttons);

    connect(factorBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &ScaleDurationsDialog::showTotal);
    // The box got its 1.0 before the connection was made, so the first total has to be asked for
    // here.
    showTotal();
}

int ScaleDurationsDialog::factor() const {
    // Rounds instead of truncating: a two-decimal factor such as 0.35 has no exact binary form,
    // and its product could land just below the whole number. 1.25 gives 1250.
    return static_cast<int>(std::lround(factorBox->value() * 1000.0));
}

QString ScaleDurationsDialog::totalText() const { return totalLabel->text(); }

// Starts from the stored list each time, not from the last preview, so trying several factors in
// turn does not multiply them together.
void ScaleDurationsDialog::showTotal() {
    const QString now = totalDurationText(list);
    const QString after = totalDurationText(rowretiming::scaledRows(list, rows, factor()));
    totalLabel->setText(
        filled(LanguageTool::getTranslateStr(lan, QStringLiteral("scale_total")), {now, after}));
}
