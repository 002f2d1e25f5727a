#pragma once
// "Ahnengrafik drucken": enlargement and page range of the tiled print,
// then "&Vorschau" or "&Drucken" through the program's print preview. The
// tiles and their pages are printGraphicTiles' (core).
#include <QDialog>

class QSpinBox;
class TGraphicDoc;

class TDruckGrafik : public QDialog
{
    Q_OBJECT
public:
    explicit TDruckGrafik(TGraphicDoc &doc, QWidget *parent = nullptr);

private:
    // Composes the pages on a preview window and shows it (preview) or
    // prints them (print).
    void run(bool preview);

    TGraphicDoc &m_doc;
    QSpinBox *m_zoom = nullptr;
    QSpinBox *m_from = nullptr;
    QSpinBox *m_to = nullptr;
};
