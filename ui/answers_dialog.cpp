/*
 * Shows one turn's answers as a row per player and passes typed text to the evening for judging.
 * The constructor builds the rows; from then on a row's index is also the player's index, so the
 * evening's player order must not change while the dialog is open. Text travels from the field
 * through CellText to Evening::SetAnswer, and ShowResult reads the outcome back from the evening's
 * results. Return, loss of focus and closing all end in Enter, the one place that stores an
 * answer. The evening, game and settings are held by reference and must outlive the dialog.
 */
#include "ui/answers_dialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ansi_text.h"

namespace rasterbok {
namespace {

constexpr char TopMark[] = "  TOP";

}  // namespace

// A pasted answer may carry tabs or line breaks: the players file holds none.
std::string CellText(const QString& typed) {
  QString text = typed;
  for (QChar& c : text) {
    // One space per control character keeps pasted words apart: "a", tab, "b" becomes "a b".
    // Replacing before trimming also removes control characters at the ends.
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  }
  return text.trimmed().toStdString();
}

namespace {

// Null means that the evening holds no result for this player and turn. The pointer leads into the
// evening's own vectors, so fetch it again after SetAnswer instead of keeping it.
const AnswerResult* ResultOf(const Evening& evening, int player, int turn) {
  const EveningResults& results = evening.Results();
  if (player < 0 || static_cast<std::size_t>(player) >= results.answers.size()) return nullptr;
  const std::vector<AnswerResult>& answers = results.answers[static_cast<std::size_t>(player)];
  if (turn < 0 || static_cast<std::size_t>(turn) >= answers.size()) return nullptr;
  return &answers[static_cast<std::size_t>(turn)];
}

}  // namespace

std::string ShownRefusal(const std::string& answer, const std::string& rack, char blankSymbol,
                         const std::string& message) {
  if (message.rfind("Blanco (", 0) != 0) return message;
  const ParsedAnswer parsed = ParseAnswer(answer);
  // all_of is true for an empty word, hence the separate test. A single character outside a..z,
  // such as a capital, keeps the judged message.
  if (parsed.kind != ParsedAnswer::Kind::Move || parsed.word.empty() ||
      !std::all_of(parsed.word.begin(), parsed.word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
    return message;
  }
  const auto blanks = std::count(rack.begin(), rack.end(), blankSymbol);
  // With one blank on the rack, a four-letter lower-case word gives 1 < 4 and so the hint. With as
  // many blanks as letters the word could be meant as typed, and the message stays.
  return blanks < static_cast<std::ptrdiff_t>(parsed.word.size()) ? std::string(LowerCaseAnswerHint) : message;
}

// Turn 0 with a top of 84 gives "Antwoorden beurt 1 (top 84)"; a turn without an entry in tops
// leaves out the brackets.
std::string AnswersTitle(int turn, const Evening& evening) {
  const std::vector<TurnTop>& tops = evening.Results().tops;
  std::string title = "Antwoorden beurt " + std::to_string(turn + 1);
  if (turn >= 0 && static_cast<std::size_t>(turn) < tops.size()) {
    title += " (top " + std::to_string(tops[static_cast<std::size_t>(turn)].top) + ")";
  }
  return title;
}

AnswersDialog::AnswersDialog(Evening& evening, const GameState& game, const Settings& settings, int turn,
                             std::function<void()> changed, QWidget* owner, PhoneAnswerMark fromPhone)
    : QDialog(owner),
      evening_(evening),
      game_(game),
      settings_(settings),
      turn_(turn),
      changed_(std::move(changed)),
      fromPhone_(std::move(fromPhone)) {
  setObjectName(QStringLiteral("answersDialog"));
  setWindowTitle(QString::fromStdString(AnswersTitle(turn, evening)));
  auto* outer = new QVBoxLayout(this);
  const std::string rack =
      turn >= 0 && turn < MaxTurns ? game.turns[static_cast<std::size_t>(turn)].rack : std::string();
  // The rack is stored as ANSI bytes and needs converting first, while player names and answers go
  // to Qt as UTF-8 directly.
  rack_ = new QLabel(QStringLiteral("Rek: ") + QString::fromStdString(AnsiToUtf8(rack)), this);
  rack_->setObjectName(QStringLiteral("answersRack"));
  QFont rackFont = rack_->font();
  rackFont.setPointSizeF(rackFont.pointSizeF() * 1.5);
  rackFont.setBold(true);
  rack_->setFont(rackFont);
  outer->addWidget(rack_);
  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  // A long refusal wraps in its column instead of widening the sheet.
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* sheet = new QWidget(area);
  auto* grid = new QGridLayout(sheet);
  const QStringList headings = {QStringLiteral("Speler"), QStringLiteral("Antwoord"), QStringLiteral("Score"),
                                QString(), QString()};
  for (int column = 0; column < headings.size(); ++column) grid->addWidget(new QLabel(headings[column], sheet), 0, column);
  const std::vector<Player>& players = evening.Players();
  for (std::size_t p = 0; p < players.size(); ++p) {
    Row row;
    row.name = new QLabel(QString::fromStdString(players[p].name), sheet);
    row.answer = new QLineEdit(QString::fromStdString(std::string(AnswerCell(players[p], turn))), sheet);
    row.answer->setObjectName(QStringLiteral("answer%1").arg(p));
    row.answer->setMinimumWidth(220);
    row.answer->installEventFilter(this);
    row.score = new QLabel(sheet);
    row.score->setMinimumWidth(90);
    row.message = new QLabel(sheet);
    row.message->setWordWrap(true);
    row.message->setMinimumWidth(260);
    row.phone = new QLabel(sheet);
    const int line = static_cast<int>(p) + 1;
    grid->addWidget(row.name, line, 0);
    grid->addWidget(row.answer, line, 1);
    grid->addWidget(row.score, line, 2);
    grid->addWidget(row.message, line, 3);
    grid->addWidget(row.phone, line, 4);
    rows_.push_back(row);
    // The row has to be in rows_ by now, because ShowResult looks it up there by index.
    ShowResult(static_cast<int>(p));
  }
  grid->setColumnStretch(3, 1);
  // The empty line below the last player takes up spare height, so the rows stay together at the
  // top.
  grid->setRowStretch(static_cast<int>(players.size()) + 1, 1);
  area->setWidget(sheet);
  outer->addWidget(area);
  if (!rows_.empty()) rows_.front().answer->setFocus();
  // Three players give 130 + 120 = 250 pixels; from 14 players on (690) the height stays at 680
  // and the area scrolls.
  resize(820, std::min(680, 130 + 40 * static_cast<int>(rows_.size())));
}

bool AnswersDialog::RowMarkedTop(int row) const {
  const AnswerResult* result = ResultOf(evening_, row, turn_);
  return result != nullptr && result->reachedTop && result->kind != ParsedAnswer::Kind::None;
}

bool AnswersDialog::RowFromPhone(int row) const {
  return fromPhone_ && row >= 0 && row < Rows() && fromPhone_(static_cast<std::size_t>(row), turn_);
}

void AnswersDialog::ShowResult(int row) {
  const Row& shown = rows_[static_cast<std::size_t>(row)];
  shown.phone->setText(RowFromPhone(row) ? QStringLiteral("(telefoon)") : QString());
  const AnswerResult* result = ResultOf(evening_, row, turn_);
  if (result == nullptr || result->kind == ParsedAnswer::Kind::None) {
    // No result leaves the score blank, while a judged row of kind None shows 0.
    shown.score->setText(result == nullptr ? QString() : QStringLiteral("0"));
    shown.message->clear();
    shown.name->setStyleSheet(QString());
    return;
  }
  const bool top = RowMarkedTop(row);
  shown.score->setText(QString::number(result->score) + (top ? QString::fromLatin1(TopMark) : QString()));
  const Player& player = evening_.Players()[static_cast<std::size_t>(row)];
  const std::string answer(AnswerCell(player, turn_));
  const std::string& rack = game_.turns[static_cast<std::size_t>(turn_)].rack;
  shown.message->setText(
      QString::fromStdString(AnsiToUtf8(ShownRefusal(answer, rack, settings_.blankSymbol, result->message))));
  shown.name->setStyleSheet(top ? QStringLiteral("font-weight: bold") : QString());
  shown.score->setStyleSheet(top ? QStringLiteral("font-weight: bold") : QString());
}

void AnswersDialog::Enter(int row) {
  if (row < 0 || row >= Rows()) return;
  const std::string text = CellText(AnswerField(row)->text());
  // Unchanged text is still judged when the turn has no result yet; otherwise pressing Return
  // again only refreshes the row, without calling changed_.
  if (text != AnswerCell(evening_.Players()[static_cast<std::size_t>(row)], turn_) ||
      ResultOf(evening_, row, turn_) == nullptr) {
    evening_.SetAnswer(game_, settings_, static_cast<std::size_t>(row), turn_, text);
    if (changed_) changed_();
  }
  ShowResult(row);
}

// Rows with unchanged text are skipped, so tabbing through the fields judges nothing. The range
// check also absorbs the -1 that RowOf gives for an unknown object.
void AnswersDialog::EnterIfTyped(int row) {
  if (row < 0 || row >= Rows()) return;
  const std::string text = CellText(AnswerField(row)->text());
  if (text != AnswerCell(evening_.Players()[static_cast<std::size_t>(row)], turn_)) Enter(row);
}

void AnswersDialog::done(int result) {
  // Esc can close the dialog while a field still has the focus, so its text is entered here,
  // before the base class ends the dialog.
  for (int row = 0; row < Rows(); ++row) EnterIfTyped(row);
  QDialog::done(result);
}

int AnswersDialog::RowOf(QObject* field) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].answer == field) return static_cast<int>(i);
  }
  return -1;
}

bool AnswersDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    EnterIfTyped(RowOf(watched));  // Tab, a click elsewhere
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int row = RowOf(watched);
  if (row < 0 || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)) {
    return QDialog::eventFilter(watched, event);
  }
  // Storing comes before the focus moves, so that the FocusOut caused by setFocus compares the
  // field with the answer already entered.
  Enter(row);
  const int next = row + (key->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1);
  // Shift+Return on the first row gives -1 and Return on the last gives Rows(); in both cases the
  // focus stays put.
  if (next >= 0 && next < Rows()) {
    AnswerField(next)->setFocus();
    AnswerField(next)->selectAll();
  }
  // Returning true keeps the key from the field and from QDialog's own handling of Return.
  return true;
}

}  // namespace rasterbok
