#pragma once
// The splitter between the servo cards and the table: it keeps the cards' height the user dragged
// to in the settings, and gives the table whatever else the window has, so that a taller (or
// maximised) window shows more rows, never more empty space round the cards. Panes under the table
// (the timeline) keep their own height.
#include <QHash>
#include <QObject>

class QScrollArea;
class QSplitter;
class QTableView;

class CardsSplitter : public QObject {
    Q_OBJECT

public:
    // Rows the table is given before the cards take height, until the user drags the handle; and
    // the rows it keeps however far the handle is dragged.
    static constexpr int kTableRows = 8;
    static constexpr int kTableLeastRows = 3;
    // The cards' pane never gets lower than one row of cards.
    static constexpr int kCardsMin = 100;

    struct Heights {
        int cards = 0;
        int table = 0;
    };
    // How `total` (the splitter's height without its handle) is shared. Never dragged
    // (`remembered` -1), the cards take all they need (`cardsFull`) but leave the table
    // `tableRows` (its height for kTableRows rows); dragged, they take what the user left them,
    // leaving the table at least `tableLeast`. Never more than they need, never less than
    // kCardsMin; the table takes the rest.
    static Heights share(int total, int remembered, int cardsFull, int tableRows, int tableLeast);

    CardsSplitter(QSplitter* splitter, QScrollArea* cards, QTableView* table, QObject* parent = nullptr);

    // The table's height for `rows` rows with its header, as its style draws them now.
    int tableHeight(int rows) const;
    // The cards' height the settings hold, -1 when none.
    static int rememberedCards();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void remember();

    QSplitter* splitter;
    QScrollArea* cards;
    QTableView* table;
    // The height each pane under the table asked for when the sizes were last shared out.
    QHash<QObject*, int> askedBelow;
    // The split is applied on the first layout after each show, when the splitter has its height.
    bool pending = true;
};
