#pragma once
// The splitter between the servo cards and the table: it keeps the cards' height the user dragged
// to in the settings, and gives the table whatever else the window has, so that a taller (or
// maximised) window shows more rows, never more empty space round the cards.
#include <QObject>

class QScrollArea;
class QSplitter;
class QTableView;

class CardsSplitter : public QObject {
    Q_OBJECT

public:
    // Rows the table shows at the least, before the cards give up height to it.
    static constexpr int kTableRows = 8;
    // The cards' pane never gets lower than one row of cards.
    static constexpr int kCardsMin = 100;

    struct Heights {
        int cards = 0;
        int table = 0;
    };
    // How `total` (the splitter's height without its handle) is shared: the cards take what the
    // user left them (`remembered`, -1 when never dragged: all they need, `cardsFull`), but no
    // more than they need, no less than kCardsMin, and never so much that the table gets less than
    // `tableMin`; the table takes the rest.
    static Heights share(int total, int remembered, int cardsFull, int tableMin);

    CardsSplitter(QSplitter* splitter, QScrollArea* cards, QTableView* table, QObject* parent = nullptr);

    // The table's height for kTableRows rows with its header, as its style draws them now.
    int tableMinimum() const;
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
    // The split is applied on the first layout after each show, when the splitter has its height.
    bool pending = true;
};
