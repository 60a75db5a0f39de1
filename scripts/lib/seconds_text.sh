# A run's time for the scripts' summaries: seconds_text 95 prints 1m35s.
seconds_text() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
