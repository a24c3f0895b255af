#pragma once
// A day header of the week plan: a rounded rectangle with a grey pen in
// the day's colour and the weekday's name in bold in its text colour
// (TagesKoepfe with TagesTitel on it).
#include <QWidget>

#include <cstdint>

namespace kavro::planner::weekplan::ui {

class TagesKopfAnzeige : public QWidget
{
    Q_OBJECT
public:
    explicit TagesKopfAnzeige(int spalte, QWidget* parent = nullptr);

    static constexpr int kHoehe = 40;
    void FarbenSetzen(std::int32_t hintergrund, std::int32_t text);
    void TextSetzen(const QString& text);
    QString Text() const { return m_text; }
    std::int32_t Hintergrund() const { return m_hintergrund; }
    std::int32_t TextFarbe() const { return m_textFarbe; }
    int Tag = 0;  // weekday shown, 1..7

protected:
    void paintEvent(QPaintEvent* ereignis) override;

private:
    QString m_text;
    std::int32_t m_hintergrund = 0xFFFFFF;
    std::int32_t m_textFarbe = 0;
};

}  // namespace kavro::planner::weekplan::ui
