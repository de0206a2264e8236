// SPDX-License-Identifier: MIT
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/annotation_dlg.h"
#include "dialogs/dialog_ids.h"
#include "dialogs/display_settings_dlg.h"
#include "framework/data_exchange.h"
#include "qt_dialog_fixture.h"
#include "support/temp_folder.h"
#include "text/edit_text.h"

namespace {

using QtDialogs = QtDialogTest;

// Colours and widths differ from slot to slot, so a value that lands in the wrong field shows.
// Tests count on the numbers: slot 1, the grid, has width 2 and colour 0x00203041.
DisplayRecord SampleRecord() {
    DisplayRecord r;
    for (int i = 0; i < 5; ++i) {
        r.colors[i] = 0x00203040u + static_cast<unsigned>(i);
        r.widths[i] = i + 1;
    }
    r.dataPath = "/srv/qelt/out.csv";
    r.title = "周波数特性";
    r.comment1 = "注釈";
    return r;
}

QString Repeat(const char* text, int n) {
    return QString::fromUtf8(text).repeated(n);
}

// The dialog's unit in pixels, measured as the back end measures it.
QRect PixelRect(const QFont& font, int x, int y, int cx, int cy) {
    // The measure follows the font the box really has, so the expected rectangles hold for
    // whatever font the test machine supplies.
    const QFontMetrics m(font);
    const int letters =
        m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average letter width, rounded to the nearest pixel. 364 pixels for the 52 letters give
    // 14, then 15 / 2 = 7; 390 pixels, or 7.5 a letter, give 15, then 16 / 2 = 8.
    const int cw = (letters / 26 + 1) / 2;
    const int ch = m.height();
    // Size and position are converted separately. Converting the right edge and subtracting the
    // left could differ by a pixel through rounding.
    return QRect(DialogUnitsX(x, cw), DialogUnitsY(y, ch), DialogUnitsX(cx, cw),
                 DialogUnitsY(cy, ch));
}

// Whether w is the control row asks for: its kind, text and alignment.
bool IsControl(QWidget* w, const DialogControl& row) {
    // A null text becomes an empty string, so controls without one need no special case.
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
        // An edit has no text of its own in the template to compare, so it is known by its frame
        // and by its object name, which is the control id in decimal.
        case DialogControl::kEdit: {
            auto* e = qobject_cast<QLineEdit*>(w);
            return e && e->hasFrame() && e->objectName() == QString::number(row.id);
        }
        // The default mark is compared both ways: a plain button that has become the default fails
        // as much as a default button that has lost it.
        case DialogControl::kPushButton:
        case DialogControl::kDefPushButton: {
            auto* b = qobject_cast<QPushButton*>(w);
            return b && b->text() == text &&
                   b->isDefault() == (row.kind == DialogControl::kDefPushButton);
        }
        case DialogControl::kGroupBox:
        case DialogControl::kCenteredGroupBox: {
            auto* g = qobject_cast<QGroupBox*>(w);
            const Qt::Alignment a =
                row.kind == DialogControl::kCenteredGroupBox ? Qt::AlignHCenter : Qt::AlignLeft;
            return g && g->title() == text && g->alignment() == a;
        }
        // The whole alignment is compared, vertical part included, since the two kinds of label
        // differ in both directions.
        case DialogControl::kCenteredText:
        case DialogControl::kLeftTextVCentered: {
            auto* l = qobject_cast<QLabel*>(w);
            const Qt::Alignment a = row.kind == DialogControl::kCenteredText
                                        ? Qt::AlignHCenter | Qt::AlignTop
                                        : Qt::AlignLeft | Qt::AlignVCenter;
            return l && l->text() == text && l->alignment() == a;
        }
        // A kind not handled above matches nothing, so a template that starts using one fails
        // until a case is added here.
        default:
            return false;
    }
}

// The names of the controls the Tab key visits from the first, in order.
std::vector<QString> TabChain(QDialog& box) {
    std::vector<QString> names;
    // The box must have a focus widget when this is called; the walk starts there and reads it
    // without a check.
    QWidget* first = box.focusWidget();
    QWidget* w = first;
    do {
        // The chain also holds the box itself, hidden widgets and those that take no Tab focus,
        // none of which the user would stop at.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&box) && w != &box)
            names.push_back(w->objectName());
        // Qt's focus chain is a ring, so the walk ends when it is back at its start.
        w = w->nextInFocusChain();
    } while (w && w != first);
    return names;
}

// Compares the built window with the template row by row: size, each control's place, kind and
// text, what lies on top, and the order of the Tab key.
TEST_F(QtDialogs, BuiltAsTheirTemplates) {
    CDisplaySettingsDlg settings;
    settings.LoadFromRecord(SampleRecord());
    CAnnotationDlg annotation;
    struct Case {
        const char* name;
        CDialog* dlg;
        const char* caption;
        unsigned firstFocus;
    };
    const Case cases[] = {
        {"display settings", &settings, "表示設定", IDC_SETTINGS_TITLE},
        {"annotation", &annotation, "ﾀﾞｲｱﾛｸﾞ", IDC_COMMENT1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogTemplate& t = *c.dlg->GetTemplate();
        RunWith(*c.dlg, [&](QDialog& box) {
            EXPECT_EQ(box.windowTitle(), QString::fromUtf8(c.caption));
            // Only the size is compared; the rectangle is put at the origin because the window's
            // place on the screen is not part of it.
            EXPECT_EQ(QRect(QPoint(0, 0), box.size()), PixelRect(box.font(), 0, 0, t.cx, t.cy));
            // Equal minimum and maximum mean the user cannot resize the dialog.
            EXPECT_EQ(box.minimumSize(), box.maximumSize());
            std::vector<QString> tabStops;
            for (std::size_t i = 0; i < t.controlCount; ++i) {
                const DialogControl& row = t.controls[i];
                SCOPED_TRACE(std::to_string(i) + " " + (row.text ? row.text : ""));
                const QRect rect = PixelRect(box.font(), row.x, row.y, row.cx, row.cy);
                // Exactly one widget has to fit the row: 0 means that it is missing or misplaced,
                // 2 that it was built twice.
                int found = 0;
                // Direct children only, so that the inner parts of a composite widget are not
                // taken for controls of the template.
                for (QWidget* w : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (w->geometry() == rect && IsControl(w, row))
                        ++found;
                EXPECT_EQ(found, 1);
                // What takes the focus is on top: a group box around it never takes its clicks.
                if (IsTabStop(row.kind)) {
                    // childAt() gives the topmost child at that point, which is the one a click
                    // there would reach.
                    QWidget* hit = box.childAt(rect.center());
                    EXPECT_TRUE(hit && hit->objectName() == QString::number(row.id));
                }
                if (IsTabStop(row.kind))
                    tabStops.push_back(QString::number(row.id));
            }
            EXPECT_EQ(box.focusWidget()->objectName(), QString::number(c.firstFocus));
            // The chain starts at the focused control and the expected list at the template's
            // first tab stop, so equality also demands that these two be the same control.
            EXPECT_EQ(TabChain(box), tabStops);
        });
    }
}

TEST_F(QtDialogs, GroupCaptionsAndEditNamesAsShown) {
    CAnnotationDlg dlg;
    RunWith(dlg, [&](QDialog& box) {
        // Sorted before comparing, because the order in which the group boxes are found does not
        // matter here. The wide blanks around the captions belong to the text shown.
        QStringList titles;
        for (QGroupBox* g : box.findChildren<QGroupBox*>()) titles << g->title();
        titles.sort();
        EXPECT_EQ(titles, QStringList({QString::fromUtf8("　印刷タイトル　"),
                                       QString::fromUtf8("　注釈（コメント）　")}));
        // The accessible name joins the group's caption, without its padding blanks, to the label
        // beside the edit.
        EXPECT_EQ(EditOf(box, IDC_COMMENT2)->accessibleName(),
                  QString::fromUtf8("注釈（コメント） 注釈２"));
    });
    CDisplaySettingsDlg settings;
    RunWith(settings, [&](QDialog& box) {
        // The width edits share one label text, so the group's caption in front is what tells them
        // apart when read aloud.
        EXPECT_EQ(EditOf(box, IDC_FRAME_WIDTH)->accessibleName(),
                  QString::fromUtf8("外枠設定 線の太さ"));
    });
}

TEST_F(QtDialogs, FieldsShowAndComeBackUnchanged) {
    DisplayRecord in = SampleRecord();
    // Changed from the sample's 1, so a value that comes back as 7 has made the trip through the
    // edit and not been left at a start value.
    in.widths[0] = 7;
    in.title = "bad \xFF byte";  // not UTF-8: kept as it came while nobody edits it
    CDisplaySettingsDlg dlg;
    dlg.LoadFromRecord(in);
    QString shownWidth;
    EXPECT_EQ(RunWith(dlg,
                      [&](QDialog& box) {
                          // Read while the dialog is up, since the edits belong to the box. It
                          // shows 2, the sample's width in slot 1.
                          shownWidth = EditOf(box, IDC_GRID_WIDTH)->text();
                          Key(box.focusWidget(), Qt::Key_Return);
                      }),
              IDOK);
    EXPECT_EQ(shownWidth, "2");
    // A fresh record, so what it holds afterwards was stored by the dialog and not left over from
    // the input.
    DisplayRecord out;
    dlg.StoreToRecord(out);
    // The edit can show the stray byte only as a replacement mark; the original byte must come
    // back because the text was not edited.
    EXPECT_EQ(out.title, in.title);
    EXPECT_EQ(out.widths[0], 7);
    EXPECT_EQ(out.dataPath, in.dataPath);
}

TEST_F(QtDialogs, ReturnIsOkAndEscapeOrTheCloseBoxCancel) {
    struct Case {
        const char* name;
        std::function<void(QDialog&)> act;
        int result;
    };
    // Each row acts on a dialog whose comment has already been changed, so its result code and the
    // fate of that change are checked together.
    const Case cases[] = {
        {"return", [](QDialog& box) { Key(box.focusWidget(), Qt::Key_Return); }, IDOK},
        {"enter", [](QDialog& box) { Key(box.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier); },
         IDOK},
        {"escape", [](QDialog& box) { Key(box.focusWidget(), Qt::Key_Escape); }, IDCANCEL},
        {"close box", [](QDialog& box) { box.close(); }, IDCANCEL},
        {"cancel button",
         [](QDialog& box) { box.findChild<QPushButton*>(QString::number(IDCANCEL))->click(); },
         IDCANCEL},
        // Return presses the button that has the focus; the default one again once the focus
        // has left it.
        {"return on the focused cancel button",
         [](QDialog& box) {
             QApplication::setActiveWindow(&box);  // focus moves reach only the active window
             EditOf(box, IDC_ANNOTATION_TITLE)->setFocus(Qt::TabFocusReason);
             Key(box.focusWidget(), Qt::Key_Tab);  // to OK
             Key(box.focusWidget(), Qt::Key_Tab);  // to Cancel
             Key(box.focusWidget(), Qt::Key_Return);
         },
         IDCANCEL},
        {"return after leaving the cancel button",
         [](QDialog& box) {
             QApplication::setActiveWindow(&box);
             box.findChild<QPushButton*>(QString::number(IDCANCEL))->setFocus(Qt::TabFocusReason);
             EditOf(box, IDC_COMMENT1)->setFocus(Qt::MouseFocusReason);
             Key(box.focusWidget(), Qt::Key_Return);
         },
         IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnnotationDlg dlg;
        // The edit's text reaches the member only through OK. After any kind of cancel it must
        // still read before, although the edit showed after.
        dlg.m_comment1 = "before";
        const int result = RunWith(dlg, [&](QDialog& box) {
            EditOf(box, IDC_COMMENT1)->setText("after");
            c.act(box);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dlg.m_comment1, c.result == IDOK ? "after" : "before");
    }
}

TEST_F(QtDialogs, RefusalBoxBelongsToTheDialogAndFocusesTheEdit) {
    DisplayRecord r = SampleRecord();
    // The width is shown as an unsigned number, so -1 appears as 4294967295. That is a readable
    // number but far above 20, hence the message about the range and not the one about a negative
    // entry.
    r.widths[1] = -1;
    CDisplaySettingsDlg dlg;
    dlg.LoadFromRecord(r);
    QString caption, text, shown;
    QString owner;  // the title of the window that owns the box
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString focused;
    bool selected = false;
    const int result = RunWith(dlg, [&](QDialog& box) {
        shown = EditOf(box, IDC_GRID_WIDTH)->text();
        // Set up before the key is pressed, because the refusal box blocks inside that key press.
        OnNextModal(&box, [&](QWidget* w) {
            auto* m = qobject_cast<QMessageBox*>(w);
            // Any other window is closed so that the test cannot hang on it. The comma with void()
            // lets the statement return from a step whose result type is void.
            if (!m)
                return w->close(), void();
            caption = m->windowTitle();
            text = m->text();
            icon = m->icon();
            owner = m->parentWidget() ? m->parentWidget()->windowTitle() : QString();
            m->accept();
        });
        Key(box.focusWidget(), Qt::Key_Return);
        // After the refusal the focus must sit in the offending edit with its whole text selected,
        // so that typing replaces it.
        if (auto* e = qobject_cast<QLineEdit*>(box.focusWidget())) {
            focused = e->objectName();
            selected = e->selectedText() == e->text();
        }
    });
    // The step ended without closing the dialog, so the refused OK did not end it.
    EXPECT_EQ(result, kStillOpen);
    EXPECT_EQ(shown, "4294967295");
    EXPECT_EQ(caption, "QeltPrint");
    // The three width edits share one label: the message says which of them it means.
    EXPECT_EQ(text,
              QString::fromUtf8("罫線設定の線の太さ: 0 から 20 までの整数を入力してください。"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(owner, QString::fromUtf8("表示設定"));
    EXPECT_EQ(focused, QString::number(IDC_GRID_WIDTH));
    EXPECT_TRUE(selected);
}

// Reads and closes every message box that opens while it lives, whichever step shows one.
class BoxReader {
public:
    // Polls every 5 ms. The timer also fires in the nested event loop of a modal box, which is how
    // the box gets closed while the call that opened it is still blocking.
    BoxReader() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Later boxes overwrite earlier ones; if none opens the text stays empty, and a
                // test can check for that.
                text = m->text();
                m->close();
            }
        });
        m_timer.start();
    }
    QString text;  // of the last box

private:
    // The last member and so the first destroyed: polling ends before the text it writes to is
    // gone.
    QTimer m_timer;
};

// A width typed with the input method on arrives as full-width characters.
TEST_F(QtDialogs, WidthComposedFullWidthIsReadAsItsNumber) {
    struct Case {
        const char* name;
        unsigned edit;
        const char* composed;
        int result;
        int width;            // when taken
        const char* refusal;  // when refused
    };
    // The composed 15 ends in an ideographic blank, which must not make it an invalid number. The
    // composed minus has to be recognised as a sign too, so it brings the message about a negative
    // entry and not the one about the range.
    const Case cases[] = {
        {"digit", IDC_FRAME_WIDTH, "４", IDOK, 4, ""},
        {"two_digits_and_blank", IDC_GRID_WIDTH, "１５\u3000", IDOK, 15, ""},
        {"beyond_the_range", IDC_TRACE_WIDTH, "２１", kStillOpen, 0,
         "データ線設定の線の太さ: 0 から 20 までの整数を入力してください。"},
        {"full_width_minus", IDC_FRAME_WIDTH, "－１", kStillOpen, 0,
         "外枠設定の線の太さ: 0 以上の整数を入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDisplaySettingsDlg dlg;
        dlg.LoadFromRecord(SampleRecord());
        // Used in place of a one-time hook because some rows expect no box at all.
        BoxReader refusal;
        const int result = RunWith(dlg, [&](QDialog& box) {
            QLineEdit* e = EditOf(box, c.edit);
            e->setFocus();
            // The committed text replaces the selection; without it the sample's digit would stay
            // and 4 would be added to it.
            e->selectAll();
            QInputMethodEvent ev;
            ev.setCommitString(QString::fromUtf8(c.composed));
            QApplication::sendEvent(e, &ev);
            Key(e, Qt::Key_Return);
        });
        EXPECT_EQ(result, c.result);
        // For the accepted rows the expected text is empty, which says that no box appeared.
        EXPECT_EQ(refusal.text, QString::fromUtf8(c.refusal));
        if (result != IDOK)
            continue;
        DisplayRecord out;
        dlg.StoreToRecord(out);
        // The record keeps the widths as frame, grid, trace in slots 0, 1 and 2.
        EXPECT_EQ(out.widths[c.edit == IDC_FRAME_WIDTH  ? 0
                             : c.edit == IDC_GRID_WIDTH ? 1
                                                        : 2],
                  c.width);
    }
}

// What stands in an edit after the user's keys, typed or composed.
struct EntryCase {
    // The preset goes in through the record and not through the edit, so it may be wider than the
    // limit, as the rows over the limit need.
    const char* name;
    unsigned edit;
    QString preset;  // set before the keys, as a record's value
    std::function<void(QLineEdit*)> keys;
    QString expected;
};

// The limits count width, not characters or bytes: a kanji takes 2, an ASCII letter or half-width
// katakana 1. The title holds 80 and the data path 60.
TEST_F(QtDialogs, TypingStopsAtTheWidthLimit) {
    // The text is captured by value, as the argument is gone by the time the returned function
    // runs.
    auto type = [](QString s) { return [s](QLineEdit* e) { Type(e, s); }; };
    // Commits the whole text in one event, as an input method does, so the limit has to cut inside
    // a single entry and not refuse key by key.
    auto compose = [](QString s) {
        return [s](QLineEdit* e) {
            QInputMethodEvent ev;
            ev.setCommitString(s);
            QApplication::sendEvent(e, &ev);
        };
    };
    // Worked through: 45 kanji would be 90 wide, so 40 remain. At 79 a kanji would make 81 and is
    // refused whole, but the b after it fits exactly. At 76, four composed kanji would make 84, so
    // two go in. A preset of 90 is neither cut nor added to, and Backspace works above the limit:
    // 62 becomes 61, though 61 is still over 60.
    const EntryCase cases[] = {
        {"ascii", IDC_SETTINGS_TITLE, "", type(Repeat("a", 85)), Repeat("a", 80)},
        {"kanji", IDC_SETTINGS_TITLE, "", type(Repeat("測", 45)), Repeat("測", 40)},
        {"kanji_not_split", IDC_SETTINGS_TITLE, Repeat("a", 79), type(Repeat("測", 2)),
         Repeat("a", 79)},
        {"kanji_then_ascii_fills", IDC_SETTINGS_TITLE, Repeat("a", 79),
         type(QString::fromUtf8("測b")), Repeat("a", 79) + "b"},
        {"half_width_katakana", IDC_SETTINGS_TITLE, "", type(Repeat("ｱ", 85)), Repeat("ｱ", 80)},
        {"path_60", IDC_DATA_PATH, "", type(Repeat("p", 65)), Repeat("p", 60)},
        {"composed_cut", IDC_SETTINGS_TITLE, Repeat("a", 76), compose(Repeat("漢", 4)),
         Repeat("a", 76) + Repeat("漢", 2)},
        {"record_value_over_limit_stands", IDC_SETTINGS_TITLE, Repeat("a", 90), type("b"),
         Repeat("a", 90)},
        {"replaced_selection_frees_room", IDC_SETTINGS_TITLE, Repeat("a", 80),
         [](QLineEdit* e) {
             e->selectAll();
             Type(e, QString::fromUtf8("測"));
         },
         QString::fromUtf8("測")},
        {"backspace_over_limit", IDC_DATA_PATH, Repeat("p", 62),
         [](QLineEdit* e) { Key(e, Qt::Key_Backspace); }, Repeat("p", 61)},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayRecord r = SampleRecord();
        // The preset goes into the field being tested; the other one keeps the sample's value.
        if (c.edit == IDC_SETTINGS_TITLE)
            r.title = c.preset.toStdString();
        else
            r.dataPath = c.preset.toStdString();
        CDisplaySettingsDlg dlg;
        dlg.LoadFromRecord(r);
        QString text;
        RunWith(dlg, [&](QDialog& box) {
            QLineEdit* e = EditOf(box, c.edit);
            e->setFocus();
            // Moves the cursor to the end and drops any selection, so that the keys add to the
            // preset and do not replace it.
            e->end(false);
            c.keys(e);
            text = e->text();
        });
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(QtDialogs, PasteKeepsTheFirstLineAndWhatFits) {
    struct Case {
        const char* name;
        QString preset;
        QString clip;
        QString expected;
        int cursor;       // where the paste goes; -1: at the end
        // Checked along with the text, because a paste cut short could leave the right text and
        // still put the cursor where the uncut one would have ended.
        int cursorAfter;  // right after what was entered
    };
    // The rows ending like the text before the cursor are the hard ones: from the old and new text
    // alone it is unclear where the entered part begins. Pasting zzab after ab in a text 79 wide
    // leaves room for 1, so the first z must be kept and the cursor be at 3. Where kanji are cut,
    // 77 plus one kanji is 79 and the second would make 81, so one column stays free.
    const Case cases[] = {
        {"lf", "", "first\nsecond", "first", -1, 5},
        {"crlf", "x", "one\r\ntwo", "xone", -1, 4},
        {"cr", "", "one\rtwo", "one", -1, 3},
        {"form_feed", "", "a\fb", "a", -1, 1},
        {"break_first", "keep", "\nlost", "keep", -1, 4},
        {"first_line_cut_to_fit", Repeat("c", 78), "line1\nline2", Repeat("c", 78) + "li", -1, 80},
        {"kanji_cut_to_fit", Repeat("c", 77), QString::fromUtf8("注釈\n"),
         Repeat("c", 77) + QString::fromUtf8("注"), -1, 78},
        // The text goes on as the pasted part begins: what is kept is still the start of it.
        // Ctrl-Z ends the reading of a saved file: the lines after it would be lost.
        {"end_of_file_mark", "", QString::fromUtf8("a\x1Az"), "a", -1, 1},
        // A 0 byte ends a text on its way to a file: what follows it would be lost unseen.
        {"nul", "keep ", QStringLiteral("a") + QChar(0) + QStringLiteral("z"), "keep a", -1, 6},
        {"cut_in_the_middle", "x" + Repeat("-", 78), "-y", "x" + Repeat("-", 79), 1, 2},
        // The pasted part ends as the text before the cursor does: still its beginning is kept.
        {"cut_ending_like_the_text", Repeat("c", 78), "xyzc", Repeat("c", 78) + "xy", -1, 80},
        {"cut_ending_like_the_text_pairs", Repeat("ab", 39), "zab", Repeat("ab", 39) + "za", -1,
         80},
        {"cut_in_the_middle_ending_like_the_head", "ab" + Repeat("-", 77), "zzab",
         "abz" + Repeat("-", 77), 2, 3},
        {"whole_in_the_middle_ending_like_the_head", "ab-", "zab", "abzab-", 2, 5},
        {"uncut_in_the_middle", "x--", "yy", "xyy--", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnnotationDlg dlg;
        dlg.m_comment2 = c.preset.toStdString();
        // The clipboard is shared by the whole application, so each row sets its own text before
        // the dialog opens.
        QApplication::clipboard()->setText(c.clip);
        QString text;
        int cursor = -1;
        const int result = RunWith(dlg, [&](QDialog& box) {
            QLineEdit* e = EditOf(box, IDC_COMMENT2);
            e->setFocus();
            // A row either pastes at the end or at a given position; both ways drop the selection
            // that taking the focus may have made.
            if (c.cursor < 0)
                e->end(false);
            else
                e->setCursorPosition(c.cursor);
            Key(e, Qt::Key_V, Qt::ControlModifier);
            // Text and cursor are read before Return closes the dialog and the edit goes with it.
            text = e->text();
            cursor = e->cursorPosition();
            Key(e, Qt::Key_Return);
        });
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(cursor, c.cursorAfter);
        // Return is accepted, so what the paste left in the edit also passes the dialog's own
        // check.
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(QString::fromStdString(dlg.m_comment2), c.expected);
    }
}

// Bytes that are no UTF-8 in a loaded comment, shown as a replacement mark each, stay the bytes
// they were wherever the user types, deletes or pastes elsewhere in the text.
TEST_F(QtDialogs, TypingLeavesTheBytesAroundItAsTheyWere) {
    // Seven bytes, shown as seven characters: o, k, two marks, e, n, d. So position 3 lies between
    // the two stray bytes and 7 is the end. The literal is split because a hex escape runs on
    // through every hex digit and would swallow the e of end.
    const std::string stray =
        "ok\xFF\xFE"
        "end";
    // Puts the cursor in place, then runs the keys. Positions count UTF-16 units, so a character
    // outside the basic plane takes two.
    const auto at = [](int cursor, std::function<void(QLineEdit*)> keys) {
        return [cursor, keys](QLineEdit* e) {
            e->setCursorPosition(cursor);
            keys(e);
        };
    };
    // Captures just the pointer, which is enough because the rows pass string literals.
    const auto type = [](const char* text) {
        return [text](QLineEdit* e) { Type(e, QString::fromUtf8(text)); };
    };
    struct Case {
        const char* name;
        std::string preset;
        std::function<void(QLineEdit*)> keys;
        std::string expected;
    };
    // Several rows edit right next to a stray byte, where an edit traced wrongly would drop or
    // swap it. Backspace at 3 must remove 0xFF and leave 0xFE. The emoji takes positions 0 and 1
    // and the stray byte 2, so x is typed at 3. In the width row 78 letters and the byte make 79,
    // so b fits and c does not.
    const Case cases[] = {
        {"typed at the end", stray, at(7, type("!")), stray + "!"},
        {"typed at the start", stray, at(0, type("x")), "x" + stray},
        {"typed between them", stray, at(3, type("測")),
         "ok\xFF測\xFE"
         "end"},
        {"one of them deleted", stray, at(3, [](QLineEdit* e) { Key(e, Qt::Key_Backspace); }),
         "ok\xFE"
         "end"},
        {"two edits far apart", stray,
         [](QLineEdit* e) {
             e->end(false);
             Type(e, QStringLiteral("!"));
             e->home(false);
             Type(e, QStringLiteral("<"));
         },
         "<" + stray + "!"},
        {"pasted in front", stray,
         [](QLineEdit* e) {
             QApplication::clipboard()->setText(QString::fromUtf8("①"));
             e->home(false);
             Key(e, Qt::Key_V, Qt::ControlModifier);
         },
         "①" + stray},
        {"a character cut short", "a\x83", at(2, type("b")),
         "a\x83"
         "b"},
        {"beside a character of two UTF-16 units", "\xF0\x9F\x98\x80\xFF", at(3, type("x")),
         "\xF0\x9F\x98\x80\xFFx"},
        // A stray byte takes the width of 1, as it always did: the room left is 1.
        {"width of a stray byte", std::string(78, 'a') + "\xFF", at(79, type("bc")),
         std::string(78, 'a') + "\xFF"
                                "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnnotationDlg dlg;
        dlg.m_comment2 = c.preset;
        const int result = RunWith(dlg, [&](QDialog& box) {
            QLineEdit* e = EditOf(box, IDC_COMMENT2);
            e->setFocus();
            c.keys(e);
            Key(e, Qt::Key_Return);
        });
        EXPECT_EQ(result, IDOK);
        // The bytes are compared, not the text shown: both stray bytes look the same in the edit,
        // so a swap would go unseen there.
        EXPECT_EQ(dlg.m_comment2, c.expected);
    }
}

// Opens the chooser from the grid's colour button, picks a colour, then accepts or cancels the
// chooser. The dialog itself is closed with OK both times, so only the chooser's answer decides
// what is stored.
TEST_F(QtDialogs, ColourChooserIsSeededAndItsChoiceKept) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "chosen" : "chooser cancelled");
        CDisplaySettingsDlg dlg;
        const DisplayRecord in = SampleRecord();
        dlg.LoadFromRecord(in);
        QColor seed;
        QString owner;
        const int result = RunWith(dlg, [&](QDialog& box) {
            // Has to be waiting before the click below, since the chooser blocks inside that
            // click.
            OnNextModal(&box, [&](QWidget* w) {
                auto* chooser = qobject_cast<QColorDialog*>(w);
                if (!chooser)
                    return w->close(), void();
                seed = chooser->currentColor();
                owner =
                    chooser->parentWidget() ? chooser->parentWidget()->windowTitle() : QString();
                // Set in the cancelled case as well, to prove that a colour picked and then
                // cancelled is dropped.
                chooser->setCurrentColor(QColor(0x12, 0x34, 0x56));
                accept ? chooser->accept() : chooser->reject();
            });
            box.findChild<QPushButton*>(QString::number(IDC_GRID_COLOR))->click();
            Key(box.focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(seed, QColor(0x41, 0x30, 0x20));  // 0x00203041 is blue 0x20, green 0x30
        EXPECT_EQ(owner, QString::fromUtf8("表示設定"));
        DisplayRecord out;
        dlg.StoreToRecord(out);
        // Red sits in the lowest byte of a record's colour, so the choice 0x12, 0x34, 0x56 is
        // stored as 0x00563412. The neighbouring slots are checked next because the colour buttons
        // must not write into each other's.
        EXPECT_EQ(out.colors[1], accept ? 0x00563412u : in.colors[1]);
        EXPECT_EQ(out.colors[0], in.colors[0]);
        EXPECT_EQ(out.colors[2], in.colors[2]);
    }
}

TEST_F(QtDialogs, BrowseOpensAtThePathAndAsksBeforeANewName) {
    TempFolder folder;
    const std::string existing = folder.File("qelt.csv");
    // Only this file is created; new.csv stays missing, so both rows that pick it raise the
    // question.
    ASSERT_TRUE(WriteBytes(existing, "1,2\r\n"));
    struct Case {
        const char* name;
        std::string pick;
        QMessageBox::StandardButton answer;  // to the create question; NoButton: not asked
        std::string result;
    };
    const Case cases[] = {
        {"existing file", existing, QMessageBox::NoButton, existing},
        {"new name, create", folder.File("new.csv"), QMessageBox::Yes, folder.File("new.csv")},
        {"new name, not created", folder.File("new.csv"), QMessageBox::No, existing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayRecord r = SampleRecord();
        r.dataPath = existing;
        CDisplaySettingsDlg dlg;
        dlg.LoadFromRecord(r);
        QString directory;
        // Starts as the opposite of what is expected, so the check below fails if the chooser was
        // never looked at.
        QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
        bool asked = false;
        QString shown;
        RunWith(dlg, [&](QDialog& box) {
            OnNextModal(&box, [&](QWidget* w) {
                auto* chooser = qobject_cast<QFileDialog*>(w);
                if (!chooser)
                    return w->close(), void();
                directory = chooser->directory().absolutePath();
                mode = chooser->acceptMode();
                // Accepting a missing name opens the question inside accept(), so its step has to
                // be set up before that. Rows that expect no question set up none.
                if (c.answer != QMessageBox::NoButton)
                    OnNextModal(chooser, [&](QWidget* q) {
                        asked = true;
                        if (auto* m = qobject_cast<QMessageBox*>(q))
                            m->button(c.answer)->click();
                        else
                            q->close();
                        // Not created: the chooser asks again; leave it.
                        if (c.answer == QMessageBox::No)
                            OnNextModal(&box, [](QWidget* again) { again->close(); });
                    });
                // Selecting puts the name into the chooser as a click in its list would; the
                // accept that follows runs the chooser's own checks.
                chooser->selectFile(QString::fromStdString(c.pick));
                static_cast<QDialog*>(chooser)->accept();
            });
            box.findChild<QPushButton*>(QString::number(IDC_BROWSE_DATA_PATH))->click();
            shown = EditOf(box, IDC_DATA_PATH)->text();
        });
        // File("") is the folder's path with its closing slash, which absolutePath() leaves off.
        EXPECT_EQ(directory.toStdString() + "/", folder.File(""));
        EXPECT_EQ(mode, QFileDialog::AcceptOpen);
        EXPECT_EQ(asked, c.answer != QMessageBox::NoButton);
        // Refusing to create the file leaves the edit on the path it had before the browse.
        EXPECT_EQ(shown.toStdString(), c.result);
    }
}

// The browse reads the edits up to a refused width, then writes every field back once a file is
// chosen: the edits after the refused one show the values the dialog came with, and the refused
// one what was read of it.
TEST_F(QtDialogs, BrowseAfterARefusedWidthShowsTheOldValuesOfTheLaterFields) {
    TempFolder folder;
    const std::string chosen = folder.File("chosen.csv");
    ASSERT_TRUE(WriteBytes(chosen, "1,2\r\n"));
    const unsigned widths[] = {IDC_FRAME_WIDTH, IDC_GRID_WIDTH, IDC_TRACE_WIDTH};
    struct Case {
        const char* name;
        unsigned refused;
        const char* text;  // what stands in it
        std::string message;
        // Frame, grid and trace width, data path and title as shown after the choice.
        std::vector<std::string> shown;
    };
    const DisplayRecord in = SampleRecord();  // widths 1, 2 and 3
    // A value that cannot be read, x or nothing, leaves the old width in place and the edit shows
    // that again. 21 is read first and refused for its range afterwards, so it stays. Fields
    // before the refused one keep the typed 9, those after it go back to the sample's values, and
    // the typed title is lost in all rows.
    const Case cases[] = {
        {"frame not a number",
         IDC_FRAME_WIDTH,
         "x",
         "外枠設定の線の太さ: " + NumberMessage(),
         {"1", "2", "3", chosen, in.title}},
        {"grid out of range",
         IDC_GRID_WIDTH,
         "21",
         "罫線設定の線の太さ: " + RangeMessage(0, 20),
         {"9", "21", "3", chosen, in.title}},  // read, then refused
        {"trace empty",
         IDC_TRACE_WIDTH,
         "",
         "データ線設定の線の太さ: " + NumberMessage(),
         {"9", "9", "3", chosen, in.title}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDisplaySettingsDlg dlg;
        dlg.LoadFromRecord(in);
        std::string message;
        std::vector<std::string> shown;
        RunWith(dlg, [&](QDialog& box) {
            // Every other width and the title edited, the refused one wrong.
            for (unsigned id : widths) EditOf(box, id)->setText(id == c.refused ? c.text : "9");
            EditOf(box, IDC_SETTINGS_TITLE)->setText("typed");
            // Two windows come one after the other from the same click: the refusal, then the
            // chooser. The step for the chooser is set up from within the step that closes the
            // refusal.
            OnNextModal(&box, [&](QWidget* w) {
                auto* m = qobject_cast<QMessageBox*>(w);
                if (m)
                    message = m->text().toStdString();
                w->close();
                OnNextModal(&box, [&](QWidget* next) {
                    auto* chooser = qobject_cast<QFileDialog*>(next);
                    if (!chooser)
                        return next->close(), void();
                    chooser->selectFile(QString::fromStdString(chosen));
                    static_cast<QDialog*>(chooser)->accept();
                });
            });
            // Returns only when both windows have been dealt with, so the edits can be read
            // straight after it.
            box.findChild<QPushButton*>(QString::number(IDC_BROWSE_DATA_PATH))->click();
            for (unsigned id : {IDC_FRAME_WIDTH, IDC_GRID_WIDTH, IDC_TRACE_WIDTH, IDC_DATA_PATH,
                                IDC_SETTINGS_TITLE})
                shown.push_back(EditOf(box, id)->text().toStdString());
        });
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(shown, c.shown);
    }
}

// Presses the data path's browse button and chooses path in the real file chooser.
void BrowseAndChoose(QDialog& box, const std::string& path) {
    // The step takes the first modal window that comes, so the edits must hold acceptable values:
    // otherwise a refusal box would come first and be closed in the chooser's place. The path is
    // captured by value, so the step does not depend on the caller's string.
    OnNextModal(&box, [path](QWidget* w) {
        auto* chooser = qobject_cast<QFileDialog*>(w);
        if (!chooser)
            return w->close(), void();
        chooser->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(chooser)->accept();
    });
    box.findChild<QPushButton*>(QString::number(IDC_BROWSE_DATA_PATH))->click();
}

// A path chosen in the real chooser stands whole in the edit, however wide; OK refuses it there.
TEST_F(QtDialogs, BrowsedPathWiderThanTheLimitStandsWholeAndOkRefusesIt) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string subfolder;
    };
    // The file name adds 9 to each subfolder, so the ASCII row is 69 wide before the temporary
    // folder is counted. The kanji row has 19 characters that count 38.
    const Case cases[] = {
        {"ascii", std::string(60, 'p')},
        // Fewer characters than the limit, but twice as wide.
        {"kanji", "測定結果の保存先フォルダの中の測定結果"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::mkdir(folder.File(c.subfolder).c_str(), 0700), 0);
        const std::string path = folder.File(c.subfolder + "/qelt.csv");
        ASSERT_TRUE(WriteBytes(path, "1,2\r\n"));
        // The kanji case is 47 wide without the temporary folder's own path and needs that path to
        // go over 60. This stops the test if the folder's path is too short to make the case.
        ASSERT_GT(TextWidth(path), 60);
        CDisplaySettingsDlg dlg;
        dlg.LoadFromRecord(SampleRecord());
        QString shown, refusal, focused;
        const int result = RunWith(dlg, [&](QDialog& box) {
            BrowseAndChoose(box, path);
            // The limit that stops typing does not cut a path the program puts into the edit,
            // since half a path would name another file.
            shown = EditOf(box, IDC_DATA_PATH)->text();
            OnNextModal(&box, [&](QWidget* w) {
                if (auto* m = qobject_cast<QMessageBox*>(w))
                    refusal = m->text();
                w->close();
            });
            // The button is clicked, so the result does not depend on where the browse left the
            // focus.
            box.findChild<QPushButton*>(QString::number(IDOK))->click();
            focused = box.focusWidget() ? box.focusWidget()->objectName() : QString();
        });
        EXPECT_EQ(shown.toStdString(), path);
        EXPECT_EQ(refusal.toStdString(), "QELT が出力するデータファイル: " + LengthMessage(60));
        EXPECT_EQ(focused, QString::number(IDC_DATA_PATH));
        EXPECT_EQ(result, kStillOpen) << "the dialog stays open";
    }
}

// A file name may hold a line break; the settings file cannot. Chosen with the browse button, it
// stands in the edit as it is, and OK refuses it with the field's name.
TEST_F(QtDialogs, BrowsedPathWithALineBreakIsShownAndRefusedOnOk) {
    TempFolder folder;
    // A line break is allowed in a file name on POSIX systems, so such a file can really be
    // created and chosen.
    const std::string broken = folder.File("two\nlines.csv");
    ASSERT_TRUE(WriteBytes(broken, "1,2\r\n"));
    DisplayRecord r = SampleRecord();
    r.dataPath = folder.File("qelt.csv");
    CDisplaySettingsDlg dlg;
    dlg.LoadFromRecord(r);
    QString shown, refusal, focused;
    const int result = RunWith(dlg, [&](QDialog& box) {
        BrowseAndChoose(box, broken);
        shown = EditOf(box, IDC_DATA_PATH)->text();
        // Made after the browse and dropped at the end of the step, so it covers just the refusal
        // that Return brings.
        BoxReader boxes;
        Key(box.focusWidget(), Qt::Key_Return);
        refusal = boxes.text;
        focused = box.focusWidget() ? box.focusWidget()->objectName() : QString();
    });
    // Unlike pasted text, which is cut at its first line break, the chosen path keeps the break,
    // and the refusal on OK is what holds it back from the settings.
    EXPECT_EQ(shown.toStdString(), broken);
    EXPECT_EQ(result, kStillOpen);
    EXPECT_EQ(refusal, QString::fromUtf8("QELT が出力するデータファイル: ") +
                           QString::fromStdString(OneLineMessage()));
    EXPECT_EQ(focused, QString::number(IDC_DATA_PATH));
}

}  // namespace
