#pragma once
// The movie's options as a project stores them. The settings groups keep plain values in file
// order; these are the places the movie gives meaning to (the creation options and effect
// dialogs write the same places):
//
//   settings block   mouseEffects1[0]  "显示鼠标" (show the pointer)            default 1
//                    mouseEffects1[1]  "添加鼠标阴影" (pointer shadow)          default 1
//                    mouseEffect2      "加亮鼠标" (halo)                        default 0
//                    mouseEffect3      "显示隐藏活动"                            default 0
//                    flashEffects[0]   "开始时淡入影片"                          default 0
//                    flashEffects[1]   "开始时放大影片"                          default 0
//                    flashEffects[2]   "结束时淡出影片"                          default 0
//                    flashEffects[3]   "结束时缩小影片"                          default 0
//                    flashEffects[4]   start with a play button                  default 0
//                    flashEffects[5]   "添加章节索引" (the chapter list)         default 0
//                    flashEffects[6]   halo colour 0x00RRGGBB                    default yellow
//                    flashEffects[7]   click flash                               default 1
//                    mixed[0]          movie background colour 0x00RRGGBB        default 0
//                    mixed[2]          the information panel                     default 0
//                    mixed[3]          click flash size in pixels                default 12
//                    mixed[4]          image quality preset: 0 custom, 1, 2      default 2
//                    flashOutput       compress the movie (player version 6)     default 1
//   trailer          flashEffects1     frame rate, 0 = the default of 20
//                    flashEffects3[0]  custom maximum colours, 0 = true colour
//                    flashEffects3[1]  custom JPEG quality                       default 90
//   control bar      controlBarColours[0..5]  symbol, border, button, rollover, pressed, panel
//                    (colour references); the button colour also tints the start button
//                    block.controlBar[0]   1 = no control bar ("显示控制" off)     default 0
//                    block.controlBar[1]   bar style 0..7 (else 0)                    default 0
//                    block.mixed[1]        1 = no stop and go-to-end buttons          default 0
//                    controlBar1[0]        1 = no time display                        default 0
//                    controlBar1[1]        1 = the volume button                      default 0
//                    controlBar1[2]        1 = the information button                 default 0
//                    controlBar2           1 = room for a full-screen button          default 0
// The bar's switches are stored so that 0 means the default: a project that never chose (and every
// older file, which holds 0 there) gets the classic bar with time and stop/end.
#include "core/app_config.h"
#include "movie/bar_geometry.h"
#include "movie/movie_options.h"
#include "project/project.h"

namespace tavlo::movie {

// The options a project asks for; the configuration's advanced options (applyConfig) and
// command-line choices go on top.
MovieOptions movieOptionsOf(const project::Project& project);

// Stores the options back into the project's settings (what a settings dialog does on "确定").
void storeMovieOptions(const MovieOptions& options, project::Project& project);

// The control bar as the project stores it (what the player style dialog shows), with the
// configuration's defaults for what the project does not hold.
BarOptions barOptionsOf(const project::Project& project);
// The program-wide parts: "显示全部时间", "大控件", the bar above the movie, "allow_keyboard_control=",
// "continue_playing=", "secure_load=".
void applyBarConfig(const AppConfig& config, BarOptions& options);
// Stores the project's parts back (the dialog's "确定").
void storeBarOptions(const BarOptions& options, project::Project& project);

// The image quality as the creation options choose it: preset 1 or 2, or 0 for "自定义设置" with
// its own values, which stay stored while a preset is chosen.
struct QualityChoice {
    int preset = 2;
    int maximumColours = 0; // 0 is true colour
    int jpegQuality = 90;
    bool operator==(const QualityChoice&) const = default;
};

QualityChoice qualityChoiceOf(const project::Project& project);
// The options with the choice's colours and JPEG quality: the preset's, or the custom ones.
MovieOptions withQuality(MovieOptions options, const QualityChoice& choice);
// Stores the choice as made: a custom choice stays custom even when its values are a preset's.
void storeQualityChoice(const QualityChoice& choice, project::Project& project);

// The frame rate the movie is made at: the stored one, where 0 stands for the default of 20.
int effectiveFrameRate(const MovieOptions& options);

} // namespace tavlo::movie
