// The property sheet as a user works it: the four pages in their order, each
// page's change reaching the control and its saved property set, Cancel
// leaving the control alone.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "listbox/prop_page.h"
#include "listbox/prop_sheet.h"
#include "listbox/stock_pages.h"
#include "listbox/tests/ctrl_fixture.h"
#include "listbox/tests/sheet_fixture.h"

namespace tivolen::test {
namespace {

// The saved set read into a new control.
std::unique_ptr<TivolenCtrl> SavedAndLoaded(const TivolenCtrl& c) {
  // The control's saved set goes through an in-memory bag into a fresh control, so the checks see
  // only what Save wrote and Load read.
  MemoryPropertyBag bag;
  c.Save(bag);
  auto back = std::make_unique<TivolenCtrl>();
  back->Load(bag);
  back->CreateListWindow();
  return back;
}

// A white square with every other pixel set to a, shifted by one on each row: (0,0) is a and (1,0)
// is white. Later checks use this to show that the pixels, and not only the size, were kept.
QImage Checker(int size, QColor a) {
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int y = 0; y < size; ++y)
    for (int x = (y % 2); x < size; x += 2) img.setPixelColor(x, y, a);
  return img;
}

TEST(PropertySheet, ShowsTheControlsPagesInTheirOrder) {
  auto c = MakeControl();
  // The page ids come in this order, and the sheet's tabs below must follow it.
  EXPECT_EQ(c->PropertyPages(), (QStringList{"TIVOLEN.TivolenPropPage.1", "TIVOLEN.StockFontPage.1",
                                             "TIVOLEN.StockColorPage.1", "TIVOLEN.StockPicturePage.1"}));
  PropertySheet sheet(c.get());
  ASSERT_EQ(sheet.Tabs()->count(), 4);
  QStringList captions;
  for (int i = 0; i < 4; ++i) captions << sheet.Tabs()->tabText(i);
  EXPECT_EQ(captions, (QStringList{"General", "Fonts", "Colors", "Pictures"}));
  // qobject_cast checks that each tab holds the page of the expected type.
  EXPECT_NE(qobject_cast<TivolenPropPage*>(sheet.Page(0)), nullptr);
  EXPECT_NE(qobject_cast<FontPropPage*>(sheet.Page(1)), nullptr);
  EXPECT_NE(qobject_cast<ColorPropPage*>(sheet.Page(2)), nullptr);
  EXPECT_NE(qobject_cast<PicturePropPage*>(sheet.Page(3)), nullptr);
  // The sheet's buttons act for the pages: none of theirs shows.
  sheet.show();
  // Each page is shown in turn, so isVisible tells about the page's own buttons and not only about
  // a hidden tab.
  for (int i = 0; i < 4; ++i) {
    sheet.Tabs()->setCurrentIndex(i);
    for (auto* box : sheet.Page(i)->findChildren<QDialogButtonBox*>()) EXPECT_FALSE(box->isVisible()) << i;
  }
}

TEST(PropertySheet, EachPagesChangeReachesTheControlAndIsSaved) {
  auto c = MakeControl();
  QTemporaryDir dir;
  const QString bmp = dir.path() + "/dots.bmp";
  ASSERT_TRUE(Checker(12, QColor(200, 0, 0)).save(bmp));
  PropertySheet sheet(c.get());
  sheet.show();
  // Apply starts disabled because nothing has changed yet.
  EXPECT_FALSE(sheet.ApplyButton()->isEnabled());

  auto* general = PageOf<TivolenPropPage>(sheet);
  general->Edit(240)->setText("Steps");  // Caption
  // setText does not emit textEdited, so the test emits it as typing would. That marks the page
  // changed and enables Apply.
  emit general->Edit(240)->textEdited("Steps");
  EXPECT_TRUE(sheet.ApplyButton()->isEnabled());

  auto* font = PageOf<FontPropPage>(sheet);
  sheet.Tabs()->setCurrentWidget(font);
  font->Face()->setCurrentText("Liberation Serif");
  font->Size()->setCurrentText("14");
  font->Bold()->setChecked(true);
  font->Italic()->setChecked(true);
  font->Underline()->setChecked(true);
  font->Strikethrough()->setChecked(true);
  // The sample follows the chosen face before anything is applied.
  EXPECT_EQ(font->Sample()->font().family(), "Liberation Serif");

  auto* color = PageOf<ColorPropPage>(sheet);
  sheet.Tabs()->setCurrentWidget(color);
  // A system colour goes as the control stores it; a palette colour as RGB;
  // a typed value as it reads.
  color->PropertyName()->setCurrentText("BackColor");
  const int highlight = color->SystemColors()->findText("Button Face");
  ASSERT_GE(highlight, 0);
  color->SystemColors()->setCurrentIndex(highlight);
  // setCurrentIndex does not emit activated, so it is emitted as a user's pick would.
  emit color->SystemColors()->activated(highlight);
  EXPECT_EQ(color->Value()->text(), "0x8000000F");
  color->PropertyName()->setCurrentText("ForeColor");
  // Switching to ForeColor shows ForeColor's own value, so BackColor's pending choice is held
  // apart from it.
  EXPECT_EQ(color->Value()->text(), "0x80000008") << "each property shows its own colour";
  const auto red = color->Palette()->findItems("Red", Qt::MatchExactly);
  ASSERT_EQ(red.size(), 1);
  // Clicking Red sets ForeColor, which is later stored as 0x0000FF.
  emit color->Palette()->itemClicked(red.front());
  color->PropertyName()->setCurrentText("PicTransColor");
  color->Value()->setText("0x00FF00FF");
  emit color->Value()->textEdited("0x00FF00FF");

  auto* picture = PageOf<PicturePropPage>(sheet);
  sheet.Tabs()->setCurrentWidget(picture);
  picture->PropertyName()->setCurrentText("DefPicture");
  // A failed load explains itself in Status, which is printed with the failure.
  ASSERT_TRUE(picture->LoadFile(bmp)) << picture->Status().toStdString();
  EXPECT_FALSE(picture->Preview()->pixmap().isNull());

  // Coming back to a page keeps what was typed there.
  sheet.Tabs()->setCurrentWidget(general);
  EXPECT_EQ(general->Edit(240)->text(), "Steps");
  // Nothing has reached the control before Apply.
  EXPECT_EQ(c->GetProperty(kDispCaption).value.toString(), "");
  EXPECT_NE(c->ControlFont().family(), "Liberation Serif");

  QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
  EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
  const auto loaded = SavedAndLoaded(*c);
  // The same checks run on the control and on its save-and-load copy, so each change must reach
  // both the live control and its saved set.
  for (auto* ctrl : {c.get(), loaded.get()}) {
    SCOPED_TRACE(ctrl == c.get() ? "control" : "saved and loaded");
    EXPECT_EQ(ctrl->GetProperty(kDispCaption).value.toString(), "Steps");
    const QFont f = ctrl->GetProperty(kDispFont).value.value<QFont>();
    EXPECT_EQ(f.family(), "Liberation Serif");
    // The size typed as "14" arrives as 14 points.
    EXPECT_EQ(f.pointSizeF(), 14);
    EXPECT_TRUE(f.bold() && f.italic() && f.underline() && f.strikeOut());
    EXPECT_EQ(ctrl->GetProperty(kDispBackColor).value.toUInt(), 0x8000000Fu);
    EXPECT_EQ(ctrl->GetProperty(kDispForeColor).value.toUInt(), 0x0000FFu);
    EXPECT_EQ(ctrl->GetProperty(kDispPicTransColor).value.toUInt(), 0xFF00FFu);
    EXPECT_EQ(ctrl->GetProperty(kDispSelectedBackColor).value.toUInt(), 0x8000000Du) << "untouched";
    const PicturePtr p = ctrl->GetProperty(kDispDefPicture).value.value<PicturePtr>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, Picture::Type::Bitmap);
    EXPECT_EQ(p->image.size(), QSize(12, 12));
    // With the checker pattern, red at (0,0) and white at (1,0) show the bitmap's pixels were
    // kept.
    EXPECT_EQ(p->image.pixelColor(0, 0), QColor(200, 0, 0));
    EXPECT_EQ(p->image.pixelColor(1, 0), QColor(Qt::white));
  }

  // Clearing the picture is a change too.
  picture->ClearPicture();
  // ClearPicture after an Apply is a new change; Apply reports whether every page took its
  // changes.
  ASSERT_TRUE(sheet.Apply());
  const PicturePtr cleared = SavedAndLoaded(*c)->GetProperty(kDispDefPicture).value.value<PicturePtr>();
  // A cleared picture may come back as no object or as an Empty one.
  EXPECT_TRUE(!cleared || cleared->type == Picture::Type::Empty);
}

TEST(PropertySheet, CancelChangesNothing) {
  auto c = MakeControl();
  // A picture property read for the first time gets its empty picture object.
  c->GetProperty(kDispDefPicture);
  c->GetProperty(kDispMouseIcon);
  // The modified flag is cleared after the reads, so the final check sees only what the sheet did.
  c->SetModified(false);
  MemoryPropertyBag before;
  c->Save(before);
  QTemporaryDir dir;
  const QString bmp = dir.path() + "/dots.bmp";
  ASSERT_TRUE(Checker(8, Qt::blue).save(bmp));
  PropertySheet sheet(c.get());
  sheet.show();
  auto* general = PageOf<TivolenPropPage>(sheet);
  general->Check(205)->click();  // Sort
  auto* font = PageOf<FontPropPage>(sheet);
  font->Bold()->setChecked(true);
  auto* color = PageOf<ColorPropPage>(sheet);
  color->Choose(0x123456);
  auto* picture = PageOf<PicturePropPage>(sheet);
  ASSERT_TRUE(picture->LoadFile(bmp));
  QTest::mouseClick(Button(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_EQ(sheet.result(), QDialog::Rejected);
  MemoryPropertyBag after;
  c->Save(after);
  // Comparing every saved value shows that no page, not even the picture page, wrote anything on
  // Cancel.
  EXPECT_EQ(after.Values(), before.Values());
  EXPECT_FALSE(c->IsModified());
}

TEST(PropertySheet, OkAppliesAndARefusalKeepsTheSheetOnItsPage) {
  auto c = MakeControl();
  QTemporaryDir dir;
  const QString bmp = dir.path() + "/dots.bmp";
  ASSERT_TRUE(Checker(8, Qt::blue).save(bmp));
  PropertySheet sheet(c.get());
  sheet.show();
  auto* color = PageOf<ColorPropPage>(sheet);
  color->Choose(0x00AA00);
  auto* picture = PageOf<PicturePropPage>(sheet);
  picture->PropertyName()->setCurrentText("MouseIcon");
  ASSERT_TRUE(picture->LoadFile(bmp));  // a bitmap: the control takes only icons there
  // The sheet is left on the first page, so staying on the picture page after OK shows that the
  // sheet moved to the page that refused.
  sheet.Tabs()->setCurrentIndex(0);
  QTest::mouseClick(Button(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(sheet.Tabs()->currentWidget(), picture);
  EXPECT_TRUE(picture->Status().startsWith("MouseIcon: ")) << picture->Status().toStdString();
  // Pages are applied in order up to the refusal, so the colour page's change is already in the
  // control.
  EXPECT_EQ(c->GetProperty(kDispBackColor).value.toUInt(), 0x00AA00u) << "the pages before it are applied";

  // Clearing the refused bitmap lets the second OK apply every page and close the sheet.
  picture->ClearPicture();
  QTest::mouseClick(Button(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

// What a picture is comes from its bytes, whatever its file is called; the
// mouse icon takes icons only.
TEST(PropertySheet, APicturesTypeIsWhatItsFileHolds) {
  QTemporaryDir dir;
  const QImage image = Checker(16, Qt::blue);
  const struct Case {
    const char* file;
    const char* format;
    Picture::Type type;
  } cases[] = {
      {"fake.ico", "PNG", Picture::Type::Bitmap},
      {"real.ico", "ICO", Picture::Type::Icon},
      {"icon.png", "ICO", Picture::Type::Icon},
      {"dots.bmp", "BMP", Picture::Type::Bitmap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = dir.path() + "/" + c.file;
    ASSERT_TRUE(image.save(path, c.format));
    auto ctrl = MakeControl();
    PropertySheet sheet(ctrl.get());
    auto* picture = PageOf<PicturePropPage>(sheet);
    picture->PropertyName()->setCurrentText("MouseIcon");
    ASSERT_TRUE(picture->LoadFile(path)) << picture->Status().toStdString();
    const bool icon = c.type == Picture::Type::Icon;
    // The page's Apply succeeds only for an icon, because MouseIcon takes nothing else.
    EXPECT_EQ(picture->Apply(), icon);
    const PicturePtr p = ctrl->GetProperty(kDispMouseIcon).value.value<PicturePtr>();
    if (icon) {
      ASSERT_TRUE(p);
      EXPECT_EQ(p->type, Picture::Type::Icon);
    } else {
      EXPECT_TRUE(!p || p->type == Picture::Type::Empty) << "not stored";
      // The refusal is told in Status, with the property's name in front.
      EXPECT_EQ(picture->Status(), "MouseIcon: The MouseIcon property must be an Icon.");
    }
  }
}

TEST(PropertySheet, PagesTellWhatTheyCannotTake) {
  auto c = MakeControl();
  QTemporaryDir dir;
  PropertySheet sheet(c.get());
  auto* picture = PageOf<PicturePropPage>(sheet);
  QFile junk(dir.path() + "/junk.bmp");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  // Bytes that are no picture are refused, and the message names the file.
  EXPECT_FALSE(picture->LoadFile(junk.fileName()));
  EXPECT_TRUE(picture->Status().startsWith("Cannot load " + junk.fileName())) << picture->Status().toStdString();
  // A folder is refused as well.
  EXPECT_FALSE(picture->LoadFile(dir.path()));
  // Failed loads leave the page unchanged.
  EXPECT_FALSE(picture->IsPageModified());

  auto* font = PageOf<FontPropPage>(sheet);
  // A size that is not a number is refused at Apply, and the page says why in Status.
  font->Size()->setCurrentText("big");
  EXPECT_FALSE(font->Apply());
  EXPECT_FALSE(font->Status().isEmpty());
  auto* color = PageOf<ColorPropPage>(sheet);
  color->Value()->setText("0x7F000001");  // neither RGB nor a system colour
  emit color->Value()->textEdited("0x7F000001");
  EXPECT_FALSE(color->Apply());
  EXPECT_FALSE(color->Status().isEmpty());
}

TEST(PropertySheet, TheHostOpensItModally) {
  auto c = MakeControl();
  // The caption becomes the start of the sheet's title, "Events Properties".
  ASSERT_TRUE(c->PutProperty(kDispCaption, QString("Events")).ok());
  QString title;
  int pages = 0;
  // ShowPropertySheet runs the sheet modally, so this zero-delay timer fires inside that loop,
  // finds the sheet as the active modal widget, makes a change and clicks OK.
  QTimer::singleShot(0, [&] {
    auto* sheet = qobject_cast<PropertySheet*>(QApplication::activeModalWidget());
    // Without a sheet the title stays empty and the checks below fail.
    if (!sheet) return;
    title = sheet->windowTitle();
    pages = sheet->PageCount();
    PageOf<ColorPropPage>(*sheet)->Choose(0x0000FF);
    // Only the sheet's direct children are searched, so its own button box is found and not one of
    // a page's hidden boxes.
    sheet->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)->button(QDialogButtonBox::Ok)->click();
  });
  // ShowPropertySheet gives true after OK, and the colour chosen inside the loop has reached the
  // control.
  EXPECT_TRUE(c->ShowPropertySheet(nullptr));
  EXPECT_EQ(title, "Events Properties");
  EXPECT_EQ(pages, 4);
  EXPECT_EQ(c->GetProperty(kDispBackColor).value.toUInt(), 0x0000FFu);
}

}  // namespace
}  // namespace tivolen::test
