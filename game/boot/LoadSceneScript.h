#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/routines/Task.h"

class Image;
class Text;
struct FetchResult;

// The loading scene: starts the SDKs, asks the remote configuration for fresh values
// one second in, fills the bar for `duration` seconds and then loads "MainScene"
// without waiting for the configuration.
class LoadSceneScript : public Component {
public:
    float duration = 3.0f; // seconds the bar takes to fill
    Image* bar1 = nullptr; // two bars showing the same progress
    Image* bar2 = nullptr;
    Text* barValue = nullptr; // "%" followed by the percent
    float value = 0.0f;       // 0..targetValue
    float targetValue = 1.0f;
    float elapsedTime = 0.0f; // seconds since start
    bool isGameStart = false; // from start until the main scene is requested

    static constexpr const char* kMainScene = "MainScene";

    static void Describe(FieldList<LoadSceneScript>& f);

    void Start() override;
    void Update() override;

    // The fetch of the remote configuration and its continuation; started by name one second in.
    Task<void> FetchDataAsync();

    // "%" followed by progress x 100 rounded to the nearest integer, halves to even.
    [[nodiscard]] static std::string ProgressLabel(float progress);

private:
    void FetchComplete(const Task<FetchResult>& fetchTask);
    void OnInitComplete();
    void ShowProgress();
};
