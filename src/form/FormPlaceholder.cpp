// Keeps the widget library non-empty until the form lands.
