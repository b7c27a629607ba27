// The form loop: paints the current form, moves the focus between its fields,
// offers every event to the key hook, the hot keys, the form keys and last
// the focused field, validates, and ends with an exit code. The field kinds
// only implement their operations; every decision about focus, validation
// and ending is made here.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/forms/form_manager.h"

namespace toolkit {

// Runs the current form until it is finished; returns its exit code.
std::uint8_t RunForm(std::uint8_t firstField);

// Directions for GoToField and FindNeighbour.
constexpr std::uint8_t kDirectJump = 0;
constexpr std::uint8_t kDirectionUp = 1;
constexpr std::uint8_t kDirectionDown = 2;
constexpr std::uint8_t kDirectionPrevious = 3;
constexpr std::uint8_t kDirectionNext = 4;

// The loop's steps; kind routines and hooks may rely on them.
void StartForm(std::uint8_t firstField);
void ProcessFormEvent();
bool HandleFormKey(std::uint16_t key);
std::uint8_t DispatchHotKey(std::uint16_t& key, std::uint8_t& fieldNo);
void HandleExitCode(std::uint8_t& pendingField);
void GoToField(std::uint8_t target, std::uint8_t direction);
std::uint8_t FindNeighbour(std::uint8_t direction);
void FinishForm();
void DoFormAction(std::uint8_t action, bool redrawCurrent);
void DrawForm();
void DisplayAllFields();
bool FieldContains(const FieldNode& node, std::uint8_t x, std::uint8_t y);
std::uint8_t FieldAt(std::uint8_t x, std::uint8_t y, bool enabledOnly);
std::uint8_t LabelColumn(std::uint8_t labelX, std::uint8_t fieldX, const std::string& label);
std::uint8_t LabelRow(std::uint8_t labelY, std::uint8_t fieldY);
void DrawLabel(const FieldNode& node, bool focused);
void ShowFieldMessage(const FieldRec& field, const std::string& text);
void HideFieldMessage();
void FormHelp(std::uint8_t fieldNo);

}  // namespace toolkit
