// Diagnosis core.
