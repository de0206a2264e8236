// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The titles of the real program's windows, as patterns for the window search, and the keys
// that reach its File menu's items; every end-to-end test finds the windows by these.
inline constexpr char kMainWindow[] = "^QELT 印刷$";
inline constexpr char kAboutBox[] = "^QeltPrintのﾊﾞｰｼﾞｮﾝ情報$";
inline constexpr char kSettingsDialog[] = "^表示設定$";
inline constexpr char kAnnotationDialog[] = "^ﾀﾞｲｱﾛｸﾞ$";
// A question or refusal, in a box of the program's name.
inline constexpr char kQuestion[] = "^QeltPrint$";
// Qt's own print dialog and choosers, with or without their Japanese translation.
inline constexpr char kPrintDialog[] = "^(Print|印刷)$";
inline constexpr char kSaveChooser[] = "^(Save As|名前を付けて保存)$";
inline constexpr char kOpenChooser[] = "^(Open|開く)$";

// The File menu by keyboard: Alt+F opens it on its first item; the two settings items have no
// letter of their own and are reached with the arrow key.
inline const std::vector<std::string> kAnnotationItem = {"alt+f", "Down", "Down",
                                                         "Down",  "Down", "Return"};
inline const std::vector<std::string> kSettingsItem = {"alt+f", "Down", "Down",  "Down",
                                                       "Down",  "Down", "Return"};
