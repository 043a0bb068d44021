#pragma once
// The tuning wizard: a modeless tool window over the main window. Three
// sliders stand for the servo loop's gains; every activation reads the
// selected axis afresh, "Change" writes KP, KI, KF and PPG through the
// servo wizard's ChP. It acts on servo axes only: on no axis or a stepper
// it reads and writes nothing.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "wizards/model/tune_gains.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class MainWin;

namespace wizards {

class ParamAccess;

class Tune : public QWidget {
  Q_OBJECT
 public:
  explicit Tune(MainWin& win, QWidget* parent = nullptr);
  // How long a return waits for a close that may follow it.
  static constexpr int kActivationSettleMs = 300;

  void Form_Start() {}
  void Form_Activate() { Activate(); }
  void ComputeGains();
  void SetInertiaRange(float R);
  void Def_Click();
  void Revert_Click();
  void Set_Click();
  // The refreshes the sliders run when the operator moves them.
  void Damping_Change();
  void Response_Change();
  void FeedForward_Change();
  void XI_Change();

  // Whether the selection is an axis the wizard tunes (not a stepper).
  bool ServoAxis() const;
  // The last read did not finish (the drive did not answer, or the user
  // moved on): nothing shows and "Change" writes nothing until it is read again.
  bool Unread() const { return unread_; }
  // Showing reads the axis first: a read the user ended opens nothing.
  void setVisible(bool visible) override;

  QSlider *Damping, *Response, *FeedForward, *XI;
  QLabel *Label_D, *Label_R, *Label_FF, *XI_T, *XI_L, *XI_H, *Label_PPG;
  QLineEdit* PosGain;
  QCheckBox* SimuPL;
  QPushButton *Revert, *Def, *Set;

  // The working values "Change" writes.
  float INER = 0, KF = 0, KP = 0, KI = 0, PPG = 0;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  // How a reading of the axis ended.
  enum class Loaded { Values, Unread, Ended, Hidden };
  void Build();
  Loaded Activate();
  Loaded LoadValues();
  // Nothing read shows and the inputs stay off; title: what the caption says.
  void Blank(const QString& title);
  ParamAccess& Access();
  // A slider or the gain box set by the wizard itself runs no refresh.
  void SetSlider(QSlider* s, int value);
  void SetRange(int inertiaClass);
  void Refreshes();
  void EnableInputs(bool on);
  // A box of ours: the activation that follows its closing reads nothing.
  void Box(const std::string& text);
  // A box the reading shows, once until the operator leaves and returns.
  void ReadingBox(const std::string& text);
  // A return through the window system reads once it has settled: the click
  // on the close button activates the window before it closes it, and a box
  // then would keep it open.
  void SettleThenActivate();
  void ActivateNow();
  void Settled();
  void WatchInput();
  void Boxed(const std::function<void()>& show);
  void ShowUnread(const std::string& notAnswering, int node);

  MainWin& win_;
  bool quiet_ = false;       // the wizard sets its controls
  bool busy_ = false;  // Form_Activate or Change runs
  bool unread_ = false;
  bool opening_ = false;  // the reading before the window shows
  // The next activation is no return of the operator: it follows our own
  // showing or a box of ours closing. Cleared when another window gets focus.
  bool skipActivation_ = false;
  // A reading's box showed. A window manager gives the focus to the main
  // window when it closes, so the click that comes back (the close button's
  // too) would show it again and the window could never be closed: no
  // reading shows one again until the operator worked in another window.
  bool boxShown_ = false;
  QTimer activation_;
  struct Snapshot {
    QString posGain;
    int simuPL = 0, damping = 0, feedForward = 0, response = 0;
  } saved_;
};

// Whether the tuning window shows; while it does, parameters are not edited.
bool TuneVisible();

}  // namespace wizards
