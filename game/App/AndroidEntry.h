#pragma once
// The engine's Android entry: run when the Java part loads the library (from JNI_OnLoad), before
// anything else. It notes the start in the system log (tag "main"), hands the Java VM to the
// analytics SDK and makes the one application object, which the engine then launches.
#include <jni.h>

class GameApplication;

void androidAppInit(JavaVM* vm);
/// The application object androidAppInit made (null before).
GameApplication* androidApplication();
