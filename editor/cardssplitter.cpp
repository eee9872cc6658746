#include "editor/cardssplitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <algorithm>

#include "editor/editorsettings.h"

namespace {

const char* const kCardsHeightKey = "editor/cardsHeight";

}  // namespace

CardsSplitter::Heights CardsSplitter::share(int total, int remembered, int cardsFull, int tableRows,
                                            int tableLeast) {
    const int wanted = remembered < 0 ? std::min(cardsFull, total - tableRows)
                                      : std::min({remembered, cardsFull, total - tableLeast});
    const int cardsHeight = std::max({wanted, std::min(kCardsMin, cardsFull), 0});
    return Heights{cardsHeight, std::max(0, total - cardsHeight)};
}

CardsSplitter::CardsSplitter(QSplitter* splitter, QScrollArea* cards, QTableView* table, QObject* parent)
    : QObject(parent), splitter(splitter), cards(cards), table(table) {
    splitter->setStretchFactor(splitter->indexOf(cards), 0);
    splitter->setStretchFactor(splitter->indexOf(table), 1);
    cards->setMinimumHeight(kCardsMin);
    // A handle that shows where to take it, on the window's dark ground.
    splitter->setStyleSheet(
        QStringLiteral("QSplitter::handle { background-color: #3B3F52; }"
                       "QSplitter::handle:hover { background-color: #8497C6; }"));
    splitter->installEventFilter(this);
    connect(splitter, &QSplitter::splitterMoved, this, &CardsSplitter::remember);
}

int CardsSplitter::tableHeight(int rows) const {
    return table->horizontalHeader()->sizeHint().height() +
           rows * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth();
}

int CardsSplitter::rememberedCards() {
    bool ok = false;
    const int height = editorsettings::open()->value(QLatin1String(kCardsHeightKey)).toInt(&ok);
    return ok && height >= 0 ? height : -1;
}

bool CardsSplitter::eventFilter(QObject* watched, QEvent* event) {
    // A pane under the table that now asks for another height (the song's lane shown under the
    // timeline's blocks) gets it at once, rather than at the window's next resize.
    if (watched != splitter && event->type() == QEvent::LayoutRequest) {
        auto* pane = qobject_cast<QWidget*>(watched);
        if (pane && askedBelow.contains(watched) && askedBelow.value(watched) != pane->sizeHint().height() &&
            splitter->isVisible() && splitter->height() > 0)
            apply();
    }
    if (watched == splitter) {
        if (event->type() == QEvent::Show) pending = true;
        if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && pending &&
            splitter->isVisible() && splitter->height() > 0) {
            pending = false;
            apply();
        }
    }
    return QObject::eventFilter(watched, event);
}

void CardsSplitter::apply() {
    // The sheets are in place by now, so the header's height is the one drawn.
    const int tableLeast = tableHeight(kTableLeastRows);
    table->setMinimumHeight(tableLeast);
    const int cardsFull = cards->widget() ? cards->widget()->sizeHint().height() : kCardsMin;
    // Below the cards there is nothing to show: the handle stops where they end.
    cards->setMaximumHeight(std::max(kCardsMin, cardsFull));
    // The cards scroll up and down, never sideways: the window scrolls as a whole sideways.
    if (cards->widget()) cards->setMinimumWidth(cards->widget()->minimumSizeHint().width());
    // Panes under the table (the timeline) take the height they ask for, and none of a taller
    // window's extra height; on a screen too low for that beside a row of cards and the table's
    // rows, they shrink towards their least.
    int total = splitter->height() - splitter->handleWidth();
    QList<int> below;
    for (int i = splitter->indexOf(table) + 1; i < splitter->count(); ++i) {
        QWidget* pane = splitter->widget(i);
        splitter->setStretchFactor(i, 0);
        total -= splitter->handleWidth();
        const int least = pane->isHidden() ? 0 : pane->minimumSizeHint().height();
        const int wanted = pane->isHidden() ? 0 : std::max(pane->sizeHint().height(), least);
        if (!askedBelow.contains(pane)) pane->installEventFilter(this);
        askedBelow[pane] = pane->sizeHint().height();
        const int room = total - std::min(kCardsMin, cardsFull) - tableHeight(kTableRows);
        below << std::clamp(room, least, wanted);
        total -= below.last();
    }
    const Heights heights = share(total, rememberedCards(), cardsFull, tableHeight(kTableRows), tableLeast);
    splitter->setSizes(QList<int>{heights.cards, heights.table} + below);
}

void CardsSplitter::remember() {
    const QList<int> sizes = splitter->sizes();
    const int index = splitter->indexOf(cards);
    if (index < 0 || index >= sizes.size()) return;
    editorsettings::open()->setValue(QLatin1String(kCardsHeightKey), sizes.at(index));
}
