#pragma once
// The scenes a case goes on to, one per patient type, each registered from its own source file when the
// library loads (the eye-scar scenes after the eyelid pliers, the ear treatments after the ear pliers).
#include <map>

template <class Factory>
struct PatientTypeRegistry {
    /// Registers `factory` for `patientType` (a later one replaces it); true, for a static initialiser.
    static bool add(int patientType, Factory factory) {
        all()[patientType] = factory;
        return true;
    }
    /// The factory registered for `patientType`; null when there is none.
    static Factory find(int patientType) {
        auto it = all().find(patientType);
        return it == all().end() ? nullptr : it->second;
    }

private:
    static std::map<int, Factory>& all() {
        static std::map<int, Factory> factories;
        return factories;
    }
};

#define PATIENT_TYPE_CONCAT2(a, b) a##b
#define PATIENT_TYPE_CONCAT(a, b) PATIENT_TYPE_CONCAT2(a, b)
/// A static that registers `factory` with `registry` for `type` as the library loads.
#define PATIENT_TYPE_REGISTER(registry, type, factory) \
    static const bool PATIENT_TYPE_CONCAT(kPatientTypeRegistered, __LINE__) = registry(type, factory)
